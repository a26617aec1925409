/*
 * Builds GEOS polygons from shapefile records and runs GEOS's own algorithms on them, as a measure
 * to hold the conversion against. With KERNMARK_BENCH_GEOS set, both users go through
 * BuildPolygon: PointOnSurfaceOfEveryShape builds, queries and destroys one geometry at a time,
 * while GeosShapes builds them all in its constructor and keeps them for later calls. Without it
 * the same interface still links, but its working entry points throw, so callers ask GeosAvailable
 * first.
 */
#include "GeosPeer.h"

#include <stdexcept>

#if KERNMARK_BENCH_GEOS

#include <geos_c.h>
#include <shapefil.h>

#include <limits>
#include <vector>

#include "Workloads.h"
#include "input/ShapeFileReader.h"

namespace kernmark::bench {

namespace {

// Owns the handle that the _r calls take. Copying is off because the handle must be finished
// exactly once, after every geometry made with it is gone.
class GeosContext {
public:
    GeosContext() : handle_(GEOS_init_r()) {
        if (!handle_) throw std::runtime_error("GEOS_init_r failed");
    }
    ~GeosContext() { GEOS_finish_r(handle_); }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;
    GEOSContextHandle_t get() const { return handle_; }

private:
    GEOSContextHandle_t handle_;
};

// Raw pointers with no destructor: the rings pass to GEOS in GEOSGeom_createPolygon_r.
struct Polygon {
    GEOSGeometry* shell = nullptr;
    std::vector<GEOSGeometry*> holes;
};

// The shape as GEOS geometry, or null when GEOS rejects a ring.
GEOSGeometry* BuildPolygon(GEOSContextHandle_t ctx, const SHPObject& shape, std::vector<Polygon>& polygons) {
    polygons.clear();
    bool rejected = false;
    // A record without a part list counts as one ring over all its vertices.
    const int parts = shape.nParts > 0 ? shape.nParts : 1;
    for (int i = 0; i < parts; ++i) {
        const int start = shape.nParts > 0 ? shape.panPartStart[i] : 0;
        const int end = i + 1 < parts ? shape.panPartStart[i + 1] : shape.nVertices;
        // A closed ring needs at least four vertices, a triangle with its first repeated. Shorter
        // or out-of-range parts are skipped without rejecting the shape.
        if (start < 0 || end > shape.nVertices || end - start < 4) continue;
        GEOSCoordSequence* seq = GEOSCoordSeq_copyFromArrays_r(ctx, shape.padfX + start, shape.padfY + start, nullptr,
                                                               nullptr, static_cast<unsigned>(end - start));
        if (!seq) {
            rejected = true;
            continue;
        }
        char ccw = 0;
        // Asked before the ring is made, because the ring then owns the sequence.
        GEOSCoordSeq_isCCW_r(ctx, seq, &ccw);
        GEOSGeometry* ring = GEOSGeom_createLinearRing_r(ctx, seq);  // takes the sequence
        if (!ring) {
            rejected = true;
            continue;
        }
        // Holes go to the latest polygon in file order, with no containment test. A
        // counter-clockwise ring that comes first has no polygon to join and becomes a shell.
        if (ccw && !polygons.empty())
            polygons.back().holes.push_back(ring);
        else
            polygons.push_back(Polygon{ring, {}});
    }
    std::vector<GEOSGeometry*> built;
    // Runs even after a rejected ring, so that the rings already made are handed over and can be
    // destroyed through `built`.
    for (Polygon& p : polygons) {
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx, p.shell, p.holes.data(),
                                                         static_cast<unsigned>(p.holes.size()));
        if (polygon)
            built.push_back(polygon);
        else
            rejected = true;
    }
    // One rejected piece drops the whole shape, so GEOS never answers for part of an outline.
    if (built.empty() || rejected) {
        for (GEOSGeometry* g : built) GEOSGeom_destroy_r(ctx, g);
        return nullptr;
    }
    if (built.size() == 1) return built[0];
    return GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, built.data(), static_cast<unsigned>(built.size()));
}

}  // namespace

bool GeosAvailable() { return true; }

// The destructor body runs before the members go, so the geometries are destroyed while ctx is
// still alive.
struct GeosShapes::State {
    GeosContext ctx;
    std::vector<GEOSGeometry*> shapes;
    ~State() {
        for (GEOSGeometry* g : shapes)
            if (g) GEOSGeom_destroy_r(ctx.get(), g);
    }
};

GeosShapes::GeosShapes(const std::string& shpPath) : state_(std::make_unique<State>()) {
    const ShapeFile h = OpenShapeFile(shpPath);
    if (!h) throw std::runtime_error("cannot open " + shpPath);
    const int count = ShapeCountOf(h.get());
    std::vector<Polygon> polygons;
    for (int k = 0; k < count; ++k) {
        SHPObject* shape = SHPReadObject(h.get(), k);
        if (!shape) throw std::runtime_error("cannot read shape " + std::to_string(k));
        // Pushed even when null, so that index k stays the shape's number in the file.
        state_->shapes.push_back(BuildPolygon(state_->ctx.get(), *shape, polygons));
        SHPDestroyObject(shape);
    }
}

GeosShapes::~GeosShapes() = default;

std::vector<double> GeosShapes::MaximumInscribedCircles(const std::vector<double>& tolerances) const {
    GEOSContextHandle_t ctx = state_->ctx.get();
    std::vector<double> radii(state_->shapes.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t k = 0; k < state_->shapes.size(); ++k) {
        if (!state_->shapes[k]) continue;
        // GEOS returns a line from the circle's centre to the boundary, so its length is the
        // radius. `tolerances` needs an entry for every shape.
        GEOSGeometry* line = GEOSMaximumInscribedCircle_r(ctx, state_->shapes[k], tolerances[k]);
        if (!line) continue;
        double length = 0;
        if (GEOSGeomGetLength_r(ctx, line, &length) == 1) radii[k] = length;
        GEOSGeom_destroy_r(ctx, line);
    }
    return radii;
}

long long PointOnSurfaceOfEveryShape(const std::string& shpPath) {
    const ShapeFile h = OpenShapeFile(shpPath);
    if (!h) throw std::runtime_error("cannot open " + shpPath);
    const int count = ShapeCountOf(h.get());

    GeosContext ctx;
    std::vector<Polygon> polygons;
    long long found = 0;
    for (int k = 0; k < count; ++k) {
        SHPObject* shape = SHPReadObject(h.get(), k);
        if (!shape) throw std::runtime_error("cannot read shape " + std::to_string(k));
        GEOSGeometry* polygon = BuildPolygon(ctx.get(), *shape, polygons);
        SHPDestroyObject(shape);
        if (!polygon) continue;
        GEOSGeometry* point = GEOSPointOnSurface_r(ctx.get(), polygon);
        double x = 0;
        // A point counts only if it exists, is not empty and yields a coordinate.
        if (point && !GEOSisEmpty_r(ctx.get(), point) && GEOSGeomGetX_r(ctx.get(), point, &x) == 1) ++found;
        if (point) GEOSGeom_destroy_r(ctx.get(), point);
        GEOSGeom_destroy_r(ctx.get(), polygon);
    }
    return found;
}

}  // namespace kernmark::bench

#else

namespace kernmark::bench {

bool GeosAvailable() { return false; }

long long PointOnSurfaceOfEveryShape(const std::string&) {
    throw std::logic_error("kernmark-bench was built without GEOS");
}

// Defined though empty, since unique_ptr needs the complete type to destroy it.
struct GeosShapes::State {};

GeosShapes::GeosShapes(const std::string&) { throw std::logic_error("kernmark-bench was built without GEOS"); }

GeosShapes::~GeosShapes() = default;

std::vector<double> GeosShapes::MaximumInscribedCircles(const std::vector<double>&) const { return {}; }

}  // namespace kernmark::bench

#endif
