#pragma once
// A geometry as GDAL's objects hold it, made a shape: polygons and
// multipolygons (curves made linear) give rings, lines and multilines
// parts; Z and M are left out; an empty geometry gives no vertices. The
// reference reading, which every source GDAL opens goes through and which
// the GeoPackage's own reading (GeoPackageBlob) must match.

#include <ogr_geometry.h>
#include <ogrsf_frmts.h>

#include "ShapeArrays.h"

namespace kernmark::layer {

// Adds `geometry`'s rings or lines, saying which it met; false for a
// geometry of neither kind.
bool AddGeometry(const OGRGeometry& geometry, ShapeArrays& into, bool& polygon, bool& line);

// The feature's shape: what is not a polygon or a line reads as empty.
ShapeArrays ShapeOf(const OGRFeature& feature, bool& polygon, bool& line);

}  // namespace kernmark::layer
