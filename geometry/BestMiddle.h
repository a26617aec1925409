#pragma once
// Where the best centres are not one point but a stretch: the middle of it.
// Along a ridge of equal distances (a rectangle's middle line, a strip, a
// bar of a cross) every point is as good as the search's tolerance can
// tell, and the search's best is whichever one it met first, often at an
// end (a strip with a small step at one end got its label in the corner).
// A map maker wants the middle.
//
// From the best centre b, of distance D, the stretch is followed along a
// few lines: the nearest edges' directions (a ridge between walls runs
// along them). A point is of the best where its distance is at
// least D - tolerance (above it, as the queries tell). The distance is 1-Lipschitz in the norm, so a probe
// at 8 tolerances that falls short tells, in two questions per line, that b
// is a peak there, not a ridge: most pieces are done with then. Along a
// ridge, probes go at most 2 (D - tolerance) apart, so the balls around
// them cover the way and no edge lies between them: the stretch stays in
// the piece. The last step is halved to find the end. The middle of the
// longest stretch replaces b where it is itself of the best and inside.
//
// Both edge sources answer every question alike, so the tree and the walk
// over every edge move b to the same point.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GridSnap.h"
#include "RegionQueries.h"

namespace kernmark {

// The probes along one way of a line, at most.
inline constexpr int kMostRidgeProbes = 512;
inline constexpr int kRidgeEndHalvings = 12;

template <EdgeSource Edges, typename Norm>
SearchSpot MiddleOfTheBest(const Edges& edges, const Norm& norm, const char* pieceRings, const SearchSpot& best,
                           double tolerance, std::vector<std::uint32_t>& scratch) {
    if (!(best.distance > tolerance)) return best;
    const double floor = best.distance - tolerance;
    auto distanceAt = [&](double x, double y) { return std::sqrt(edges.Nearest(norm, x, y)); };
    // Only whether the point is of the best: the query may stop at the first edge nearer than that.
    const double floorSquared = floor * floor;
    auto ofTheBest = [&](double x, double y) { return edges.Nearest(norm, x, y, floorSquared) > floorSquared; };
    // How far along (ux, uy), a step of one in the norm, the best reaches from b.
    auto reach = [&](double ux, double uy) {
        const double first = 8 * tolerance;
        if (!ofTheBest(best.x + first * ux, best.y + first * uy)) return 0.0;
        const double step = 2 * floor * 0.999;
        double good = first;
        double bad = -1;
        for (int k = 0; k < kMostRidgeProbes; ++k) {
            const double t = good + step;
            if (ofTheBest(best.x + t * ux, best.y + t * uy)) {
                good = t;
            } else {
                bad = t;
                break;
            }
        }
        if (bad < 0) return good;
        for (int k = 0; k < kRidgeEndHalvings; ++k) {
            const double t = good + (bad - good) / 2;
            (ofTheBest(best.x + t * ux, best.y + t * uy) ? good : bad) = t;
        }
        return good;
    };

    // The ways to try, each a step of one in the norm: along the nearest
    // edges where two of them run within 8 degrees of parallel, as a
    // ridge's walls do (its distance then falls by no more than a fourteenth
    // of the way along it). A peak, held by walls all round, has no such
    // pair and is done with in one question.
    double ways[4][2];
    int count = 0;
    // The walls b leans on, and those a tolerance or two further: where b
    // is a ridge's end, one of the ridge's walls may end just short of it.
    const double reachOut = best.distance + 2 * tolerance;
    if (!EdgesWithin(edges, norm, best.x, best.y, reachOut * reachOut, 6, scratch)) return best;
    std::sort(scratch.begin(), scratch.end());
    double unitWays[6][2];
    int edgeCount = 0;
    for (const std::uint32_t i : scratch) {
        const RingSet::Edge& e = edges.Rings().EdgeFrom(i);
        // Of the circle, a Euclidean unit; of the box, a unit of its own distance.
        const double unit = Norm::kEuclidean ? std::sqrt(e.dx * e.dx + e.dy * e.dy) : norm.Apart(e.dx, e.dy);
        if (!(unit > 0) || edgeCount == 6) continue;
        unitWays[edgeCount][0] = e.dx / unit;
        unitWays[edgeCount][1] = e.dy / unit;
        ++edgeCount;
    }
    auto sine = [&](int a, int b) {
        const double ax = unitWays[a][0], ay = unitWays[a][1], bx = unitWays[b][0], by = unitWays[b][1];
        return std::fabs(ax * by - ay * bx) / (std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by));
    };
    for (int a = 0; a < edgeCount; ++a) {
        bool paired = false;
        bool repeated = false;
        for (int b = 0; b < edgeCount; ++b) {
            if (b == a) continue;
            paired = paired || sine(a, b) <= 0.14;
            repeated = repeated || (b < a && sine(a, b) <= 1e-9);
        }
        if (paired && !repeated && count < 4) {
            ways[count][0] = unitWays[a][0];
            ways[count][1] = unitWays[a][1];
            ++count;
        }
    }

    double longest = 0;
    SearchSpot middle = best;
    for (int k = 0; k < count; ++k) {
        const double ahead = reach(ways[k][0], ways[k][1]);
        const double behind = reach(-ways[k][0], -ways[k][1]);
        if (!(ahead + behind > longest)) continue;
        longest = ahead + behind;
        const double t = (ahead - behind) / 2;
        middle = {best.x + t * ways[k][0], best.y + t * ways[k][1], 0};
    }
    if (!(longest > 8 * tolerance)) return best;
    middle.distance = distanceAt(middle.x, middle.y);
    if (!(middle.distance >= floor)) return best;
    const Parity p = ParityAt(edges, middle.x, middle.y, pieceRings);
    if (!(p.region && p.piece)) return best;
    return middle;
}

}  // namespace kernmark
