#include "InsideOnGrid.h"

#include "geometry/GridScaling.h"

namespace kernmark::testing {

namespace {

// Twice the signed area of (a, b, p): positive when p lies left of a -> b.
// Grid coordinates have at most 33-bit differences, so the products need
// 128 bits to stay exact.
__int128 Side(GridVertex a, GridVertex b, GridVertex p) {
    return static_cast<__int128>(b.x - a.x) * (p.y - a.y) - static_cast<__int128>(p.x - a.x) * (b.y - a.y);
}

bool OnSegment(GridVertex a, GridVertex b, GridVertex p) {
    return Side(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

}  // namespace

bool InsideOnGrid(const std::vector<GridRing>& rings, GridVertex p) {
    bool inside = false;
    for (const GridRing& ring : rings) {
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            const GridVertex a = ring[i];
            const GridVertex b = ring[(i + 1) % n];
            if (OnSegment(a, b, p)) return false;
            // A ray from p towards +x; an edge counts when it spans p.y,
            // taking its lower end in and its upper end out, so a vertex on
            // the ray is counted once or not at all, as it should be.
            if ((a.y > p.y) != (b.y > p.y)) {
                const __int128 side = Side(a, b, p);
                if ((b.y > a.y) ? side > 0 : side < 0) inside = !inside;
            }
        }
    }
    return inside;
}

bool InsideOnGrid(const TestShape& shape, double scaleFactor, double x, double y) {
    std::vector<GridRing> rings;
    for (const Ring& ring : shape) {
        GridRing& grid = rings.emplace_back();
        for (const Vertex& v : ring)
            grid.push_back({ScaleCoordinate(v.x, scaleFactor), ScaleCoordinate(v.y, scaleFactor)});
    }
    return InsideOnGrid(rings, {ScaleCoordinate(x, scaleFactor), ScaleCoordinate(y, scaleFactor)});
}

}  // namespace kernmark::testing
