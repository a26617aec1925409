#pragma once
// GEOS as a peer: the point on surface of every shape, from shapelib's objects
// built into GEOS polygons the way a user who picked GEOS would build them.

#include <memory>
#include <string>
#include <vector>

namespace kernmark::bench {

// False when the benchmark was built without GEOS (libgeos-dev not found).
bool GeosAvailable();

// Reads every shape through the conversion's own file layer, builds it as a
// polygon (a clockwise ring starts a polygon, a counter-clockwise one is a
// hole of the polygon before it; several polygons make a multipolygon), and
// takes GEOSPointOnSurface_r. Returns the number of points found.
long long PointOnSurfaceOfEveryShape(const std::string& shpPath);

// The shapes of a file built as GEOS polygons once, as above, so that GEOS's
// algorithms can be timed without the building. A shape GEOS rejects is kept
// as none.
class GeosShapes {
public:
    explicit GeosShapes(const std::string& shpPath);
    ~GeosShapes();
    GeosShapes(const GeosShapes&) = delete;
    GeosShapes& operator=(const GeosShapes&) = delete;

    // GEOSMaximumInscribedCircle_r of every shape, shape k at tolerances[k]
    // (in the file's units): the radii, NaN where GEOS gives none.
    std::vector<double> MaximumInscribedCircles(const std::vector<double>& tolerances) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kernmark::bench
