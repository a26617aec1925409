#pragma once
// The label placement of the bench file read through GDAL, as a GeoPackage
// written by ogr2ogr, against the same file as a shapefile: whole
// kernmark-cli processes, so the module's loading and GDAL's reading count.

#include <string>

namespace kernmark::bench {

// `pairs` pairs in alternating order, the medians, the ratio and its goal;
// both tables must be the same. Skipped, saying why, without ogr2ogr or the
// module.
void TimeGeoPackageSource(const std::string& shpPath, int pairs);

}  // namespace kernmark::bench
