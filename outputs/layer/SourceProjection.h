#pragma once
// The coordinate system of the source shapefile, from its .prj.

#include <ogr_spatialref.h>

#include <memory>
#include <string>

#include "GdalMessages.h"

namespace kernmark::layer {

struct SpatialReferenceRelease {
    void operator()(OGRSpatialReference* srs) const { srs->Release(); }
};
using SpatialReference = std::unique_ptr<OGRSpatialReference, SpatialReferenceRelease>;

// The system the .prj beside `shapePath` describes, identified by its EPSG
// code where GDAL finds one, as GDAL's own shapefile reader does; its axes
// in the order a shapefile stores them (x east, y north) whatever the
// definition's order. Null without a .prj (or with an empty one);
// LayerError for one that does not read as a coordinate system, with the
// reason GDAL gave to `messages`.
SpatialReference ReadProjection(const std::string& shapePath, const GdalMessages& messages);

}  // namespace kernmark::layer
