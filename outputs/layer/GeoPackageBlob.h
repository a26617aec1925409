#pragma once
// A GeoPackage's geometry blob read straight into a shape, without GDAL's
// objects: the header (magic "GP", version, flags, the SRS and an envelope,
// which is skipped, never trusted) and then ISO WKB of a polygon, a
// multipolygon, a line or a multiline, 2D or with Z, M or both. Anything
// else (curves, collections, a damaged count) is handed over to GDAL's own
// reading (OgrShapes), so the two give the same shape for every blob; the
// test holds them to it.

#include <cstddef>
#include <optional>

#include "ShapeArrays.h"

namespace kernmark::layer {

// Where the WKB starts in a standard GeoPackage blob; none for a blob that
// is not one (no "GP", an extended blob, a header longer than the blob).
std::optional<std::size_t> GeoPackageWkbStart(const unsigned char* blob, std::size_t size);

// Reads the WKB of a linear polygon, multipolygon, line or multiline into
// `into` (cleared first), as AddGeometry reads the geometry GDAL makes of
// it, and says which kind it met; an empty one (no vertex at all) adds
// nothing and sets neither. False, with `into` cleared, for anything else:
// the caller hands it to GDAL.
bool ReadLinearWkb(const unsigned char* wkb, std::size_t size, ShapeArrays& into, bool& polygon, bool& line);

}  // namespace kernmark::layer
