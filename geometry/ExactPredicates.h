#pragma once
// Exact tests of a grid point against an edge. Grid coordinates are 32-bit
// integers (doubled, for the midpoint of an edge, they need 34 bits), so a
// difference fits 35 bits and a product of two 70: 128-bit integers hold
// every intermediate exactly, and no rounding can put a point on the wrong
// side of an edge.

#include <cstdint>

namespace kernmark {

struct GridEdge {
    std::int64_t ax, ay, bx, by;
};

// The sign of the cross product (b - a) x (p - a): positive when p lies to
// the left of the line from a to b, zero on it.
inline int Orientation(const GridEdge& e, std::int64_t px, std::int64_t py) {
    const __int128 v = static_cast<__int128>(e.bx - e.ax) * (py - e.ay) -
                       static_cast<__int128>(e.by - e.ay) * (px - e.ax);
    return (v > 0) - (v < 0);
}

// p lies on the closed segment from a to b.
inline bool OnEdge(const GridEdge& e, std::int64_t px, std::int64_t py) {
    if (px < (e.ax < e.bx ? e.ax : e.bx) || px > (e.ax < e.bx ? e.bx : e.ax)) return false;
    if (py < (e.ay < e.by ? e.ay : e.by) || py > (e.ay < e.by ? e.by : e.ay)) return false;
    return Orientation(e, px, py) == 0;
}

// The even-odd rule's count: the edge crosses the horizontal ray from p
// towards +x. Half-open in y (an end exactly at p's height counts as below
// the ray), so a ray through a vertex counts the path once where it passes
// and not at all where it only touches. A p on the edge gives no answer that
// matters: callers test OnEdge first.
inline bool CrossesRayRight(const GridEdge& e, std::int64_t px, std::int64_t py) {
    if ((e.ay > py) == (e.by > py)) return false;
    if (e.ax > px && e.bx > px) return true;
    if (e.ax < px && e.bx < px) return false;
    const int o = Orientation(e, px, py);
    return e.by > e.ay ? o > 0 : o < 0;
}

}  // namespace kernmark
