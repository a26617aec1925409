#pragma once
// What the label search asks of a shape's edges, written once over any edge
// source (EdgeSource.h): the walk over every edge (EveryEdge) and the tree
// (EdgeTree). Each question gives the same answer with either, because
// every per-edge test is complete on its own and the box tests only pass
// over edges that cannot change the answer.
//
// Points are relative to the ring set's origin. `pieceRings`, where given,
// marks the rings of one piece of the region (one flag per ring); without
// it the piece is the whole region.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "CrossingX.h"
#include "EdgeMath.h"
#include "EdgeSource.h"
#include "ExactPredicates.h"
#include "RingSet.h"

namespace kernmark {

struct Parity {
    bool region;  // inside by the even-odd rule over every edge
    bool piece;   // inside by the same rule over the piece's edges alone
};

// The edge from vertex i to i + 1 on the grid (times `scale`), whatever
// frame the search measures in.
template <EdgeSource Edges>
GridEdge GridEdgeAt(const Edges& edges, std::uint32_t i, std::int64_t scale = 1) {
    const double* x = edges.Rings().GridX();
    const double* y = edges.Rings().Y();
    return {static_cast<std::int64_t>(x[i]) * scale, static_cast<std::int64_t>(y[i]) * scale,
            static_cast<std::int64_t>(x[i + 1]) * scale, static_cast<std::int64_t>(y[i + 1]) * scale};
}

// Which side of the boundary a point of the search lies on, in doubles: the
// search steers by it, and the point it chooses is tested exactly.
template <EdgeSource Edges>
Parity ParityAt(const Edges& edges, double px, double py, const char* pieceRings) {
    const double* x = edges.Rings().X();
    const double* y = edges.Rings().Y();
    bool region = false;
    bool piece = false;
    edges.ForEachEdge(
        [&](double, double minY, double maxX, double maxY) { return py >= minY && py <= maxY && maxX >= px; },
        [&](std::uint32_t i, int ring) {
            if (!CrossesRayRightApprox(x[i], y[i], x[i + 1], y[i + 1], px, py)) return;
            region = !region;
            if (pieceRings && pieceRings[ring]) piece = !piece;
        });
    return {region, pieceRings ? piece : region};
}

// The grid point p lies inside the region and inside the piece, and on no
// edge of the shape: decided exactly.
template <EdgeSource Edges>
bool StrictlyInside(const Edges& edges, std::int64_t px, std::int64_t py, const char* pieceRings) {
    const double fx = edges.Rings().FrameX(px);
    const auto fy = static_cast<double>(py);
    bool onEdge = false;
    edges.ForEachEdge([&](double minX, double minY, double maxX,
                          double maxY) { return !onEdge && fx >= minX && fx <= maxX && fy >= minY && fy <= maxY; },
                      [&](std::uint32_t i, int) { onEdge = onEdge || OnEdge(GridEdgeAt(edges, i), px, py); });
    if (onEdge) return false;
    bool region = false;
    bool piece = false;
    edges.ForEachEdge(
        [&](double, double minY, double maxX, double maxY) { return fy >= minY && fy <= maxY && maxX >= fx; },
        [&](std::uint32_t i, int ring) {
            if (!CrossesRayRight(GridEdgeAt(edges, i), px, py)) return;
            region = !region;
            if (pieceRings && pieceRings[ring]) piece = !piece;
        });
    return region && (pieceRings ? piece : true);
}

// The edges (by their start vertex) whose squared distance from p, in
// `norm` (ClearanceNorm.h), is at most `within`, into `found`; false, with
// `found` incomplete, where there are more than `most` of them.
template <EdgeSource Edges, typename Norm>
bool EdgesWithin(const Edges& edges, const Norm& norm, double px, double py, double within, std::size_t most,
                 std::vector<std::uint32_t>& found) {
    found.clear();
    bool tooMany = false;
    edges.ForEachEdge(
        [&](double minX, double minY, double maxX, double maxY) {
            return !tooMany && BoxMayBeNearer(norm.BoxSquared(minX, minY, maxX, maxY, px, py), within);
        },
        [&](std::uint32_t i, int) {
            if (tooMany || norm.EdgeSquared(edges.Rings().EdgeFrom(i), px, py) > within) return;
            found.push_back(i);
            tooMany = found.size() > most;
        });
    return !tooMany;
}

// The x of every crossing of the piece's edges with the line at height y,
// by the even-odd count's rule, in no particular order.
template <EdgeSource Edges>
void LineCrossings(const Edges& edges, double lineY, const char* pieceRings, std::vector<double>& xs) {
    const double* x = edges.Rings().X();
    const double* y = edges.Rings().Y();
    xs.clear();
    edges.ForEachEdge([&](double, double minY, double, double maxY) { return lineY >= minY && lineY <= maxY; },
                      [&](std::uint32_t i, int ring) {
                          if (pieceRings && !pieceRings[ring]) return;
                          if ((y[i] > lineY) == (y[i + 1] > lineY)) return;
                          xs.push_back(x[i] + (lineY - y[i]) * (x[i + 1] - x[i]) / (y[i + 1] - y[i]));
                      });
}

// The four rays the even-odd count may follow from a point: any of them
// gives the same side for a point on no edge. The shortest way out of the
// shape's box crosses the fewest boxes of the tree.
enum class Ray { East, West, North, South };

// Turns the grid so that `ray` points east: an edge and a point taken
// through it meet the eastward ray as they met `ray`.
inline GridEdge TurnedEast(const GridEdge& e, Ray ray) {
    switch (ray) {
        case Ray::East: return e;
        case Ray::West: return {-e.ax, e.ay, -e.bx, e.by};
        case Ray::North: return {e.ay, e.ax, e.by, e.bx};
        case Ray::South: return {-e.ay, e.ax, -e.by, e.bx};
    }
    return e;
}

// For telling which rings hold a ring: the rings other than `ring` whose
// edges the ray from p (given in half grid units, twice its coordinates)
// crosses, in no particular order: each ring an odd number of times where
// the ray crosses it an odd number of times (the count's parity is all
// that holding tells), else an even number; false, with
// nothing to be told by the count, where p lies on an edge of another ring.
// One walk asks both: every box that holds p also meets a ray from it.
//
// Written once per ray, so that the box test is two comparisons. A run of
// edges whose box lies wholly beyond p along the ray meets the ray's whole
// line there, and crosses it an odd number of times just where its two ends
// lie on either side of it: one test for the run. Elsewhere an edge is
// tested exactly only where its ends lie on either side of the ray's line,
// or p within its box: the grid's coordinates, doubled, are doubles exactly,
// so those first tests are exact too. (A box in a frame is beyond a point
// taken into it only where it is on the grid: the frame keeps the order.)
template <Ray kRay, EdgeSource Edges>
bool RingsCrossedAlong(const Edges& edges, std::int64_t px2, std::int64_t py2, int ring, std::vector<int>& crossed) {
    const double fx = static_cast<double>(px2) / 2 * edges.Rings().XScale();
    const double fy = static_cast<double>(py2) / 2;
    const double* gx = edges.Rings().GridX();
    const double* gy = edges.Rings().Y();
    const auto dx2 = static_cast<double>(px2);
    const auto dy2 = static_cast<double>(py2);
    constexpr bool kAcrossY = kRay == Ray::East || kRay == Ray::West;
    const double pAcross = kAcrossY ? dy2 : dx2;
    const double* across = kAcrossY ? gy : gx;
    const GridEdge turned = TurnedEast({px2, py2, px2, py2}, kRay);
    bool on = false;
    crossed.clear();
    edges.ForEachRun(
        [&](double minX, double minY, double maxX, double maxY) {
            if (on) return false;
            if constexpr (kRay == Ray::East) return fy >= minY && fy <= maxY && maxX >= fx;
            if constexpr (kRay == Ray::West) return fy >= minY && fy <= maxY && minX <= fx;
            if constexpr (kRay == Ray::North) return fx >= minX && fx <= maxX && maxY >= fy;
            return fx >= minX && fx <= maxX && minY <= fy;
        },
        [&](std::uint32_t first, std::uint32_t count, int r, double minX, double minY, double maxX, double maxY) {
            if (r == ring || on) return;
            bool beyond;
            if constexpr (kRay == Ray::East) beyond = minX > fx;
            if constexpr (kRay == Ray::West) beyond = maxX < fx;
            if constexpr (kRay == Ray::North) beyond = minY > fy;
            if constexpr (kRay == Ray::South) beyond = maxY < fy;
            if (beyond) {
                if ((2 * across[first] > pAcross) != (2 * across[first + count] > pAcross)) crossed.push_back(r);
                return;
            }
            for (std::uint32_t i = first; i < first + count; ++i) {
                const double ax = 2 * gx[i], bx = 2 * gx[i + 1];
                const double ay = 2 * gy[i], by = 2 * gy[i + 1];
                if (dx2 >= std::min(ax, bx) && dx2 <= std::max(ax, bx) && dy2 >= std::min(ay, by) &&
                    dy2 <= std::max(ay, by) && OnEdge(GridEdgeAt(edges, i, 2), px2, py2)) {
                    on = true;
                    return;
                }
                const double aAcross = kAcrossY ? ay : ax;
                const double bAcross = kAcrossY ? by : bx;
                if ((aAcross > pAcross) == (bAcross > pAcross)) continue;
                if (CrossesRayRight(TurnedEast(GridEdgeAt(edges, i, 2), kRay), turned.ax, turned.ay))
                    crossed.push_back(r);
            }
        });
    return !on;
}

template <EdgeSource Edges>
bool RingsCrossedFrom(const Edges& edges, std::int64_t px2, std::int64_t py2, Ray ray, int ring,
                      std::vector<int>& crossed) {
    switch (ray) {
        case Ray::East: return RingsCrossedAlong<Ray::East>(edges, px2, py2, ring, crossed);
        case Ray::West: return RingsCrossedAlong<Ray::West>(edges, px2, py2, ring, crossed);
        case Ray::North: return RingsCrossedAlong<Ray::North>(edges, px2, py2, ring, crossed);
        case Ray::South: return RingsCrossedAlong<Ray::South>(edges, px2, py2, ring, crossed);
    }
    return false;
}

// The width, in grid units, of the horizontal inside stretch through the
// grid point p, which lies strictly inside: from the nearest crossing on its
// left to the nearest on its right. Each crossing's x is the table's
// (CrossingX, on the absolute grid); which side of p it lies on is decided
// exactly.
template <EdgeSource Edges>
std::int64_t StretchWidth(const Edges& edges, std::int64_t px, std::int64_t py) {
    const RingSet& rings = edges.Rings();
    const double* x = rings.GridX();
    const double* y = rings.Y();
    const auto fy = static_cast<double>(py);
    bool hasLeft = false;
    bool hasRight = false;
    std::int32_t left = 0;
    std::int32_t right = 0;
    auto absolute = [](double v, std::int64_t origin) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(v) + origin);
    };
    const auto lineY = static_cast<std::int32_t>(py + rings.OriginY());
    edges.ForEachEdge([&](double, double minY, double, double maxY) { return fy >= minY && fy <= maxY; },
                      [&](std::uint32_t i, int) {
                          if ((y[i] > fy) == (y[i + 1] > fy)) return;
                          const std::int32_t cx = CrossingX<std::int64_t>(
                              absolute(x[i], rings.OriginX()), absolute(y[i], rings.OriginY()),
                              absolute(x[i + 1], rings.OriginX()), absolute(y[i + 1], rings.OriginY()), lineY);
                          if (CrossesRayRight(GridEdgeAt(edges, i), px, py)) {
                              if (!hasRight || cx < right) right = cx;
                              hasRight = true;
                          } else {
                              if (!hasLeft || cx > left) left = cx;
                              hasLeft = true;
                          }
                      });
    if (!hasLeft || !hasRight) return 0;
    return std::int64_t{right} - left;
}

}  // namespace kernmark
