#pragma once
// GEOS as a peer: the point on surface of every shape, from shapelib's objects
// built into GEOS polygons the way a user who picked GEOS would build them.

#include <string>

namespace kernmark::bench {

// False when the benchmark was built without GEOS (libgeos-dev not found).
bool GeosAvailable();

// Reads every shape through the conversion's own file layer, builds it as a
// polygon (a clockwise ring starts a polygon, a counter-clockwise one is a
// hole of the polygon before it; several polygons make a multipolygon), and
// takes GEOSPointOnSurface_r. Returns the number of points found.
long long PointOnSurfaceOfEveryShape(const std::string& shpPath);

}  // namespace kernmark::bench
