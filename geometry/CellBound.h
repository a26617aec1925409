#pragma once
// A tighter bound on how far from the edges a point of a square cell can
// be than its centre's distance plus its half diagonal. That plain bound
// keeps every cell along a ridge of the distance (the middle line of a
// rectangle, a river, a sliver) until the cells are as small as the
// tolerance: a rectangle took thousands of cells. Here each near edge gives
// an upper bound of its distance that is linear over the cell, and the
// least of them is maximised over the cell exactly: along a ridge between
// two walls it is the ridge's height, and the cells there are done with.
//
// For an edge at distance d from the centre c, nearest at q, and a point p
// of the cell (|p - c|^2 <= 2h^2): |p - q|^2 = d^2 + 2(c - q).(p - c) +
// |p - c|^2, and sqrt(d^2 + x) <= d + x / 2d, so the edge's distance at p is
// at most d + n.(p - c) + h^2 / d, with n = (c - q) / d. Where the whole
// cell lies along the edge's line, on one side, the distance is the line's,
// d + n.(p - c) exactly, and the h^2 / d is left out.
//
// The box's distance (ClearanceNorm.h) gives its own linear bounds, in the
// cell's own square coordinates; the maximising here is the same for both.

#include "RingSet.h"

namespace kernmark {

// The most an edge's distance can be at the point (u, v) of the cell, from
// its centre: e + gx u + gy v.
struct EdgeBound {
    double e, gx, gy;
};

// Edge e's linear bound over the cell of centre (x, y) and half side h,
// from its distance to the centre (> 0).
EdgeBound EdgeBoundOver(const RingSet::Edge& e, double distance, double x, double y, double h);

// The highest value over the cell of half side h of the least of the k
// edges' linear bounds (k >= 1), and the point (u, v) of the cell where it
// is: at a corner, where two bounds are equal on a side, or where three are
// equal inside. Of points of equal value, the one of least u, then least v,
// whatever order they are tried in. Where the bounds are the distances
// themselves (the cell lies along its nearest edges) that point is the
// cell's farthest from them: the search measures it, which settles most
// small shapes in a few cells.
struct CellPeak {
    double value, u, v;
};
CellPeak CellBound(const EdgeBound* edges, int k, double h);

// The same, four candidate points at a time with AVX2 (the caller makes sure
// the processor has it): the same candidates, each lane computing what the
// plain form computes for it, so the same value and point. A search asks
// for this bound for every cell that comes to the top of its queue.
CellPeak CellBoundByAvx2(const EdgeBound* edges, int k, double h);

}  // namespace kernmark
