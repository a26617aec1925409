#pragma once
// Where the pole search starts: points likely to lie near the centre of the
// piece's largest circle, so that the best of them rules most cells out
// before they are made. The centroid of the piece's outer ring, a good
// guess for a compact piece, and the middles of the widest stretches of a
// few lines across it, which find room where the centroid lies outside (a
// crescent, a ring of land around a lake).

#include <cstddef>
#include <utility>
#include <vector>

#include "LineSpans.h"
#include "RingSet.h"

namespace kernmark {

// Lines across the piece, at eighths of its height, whose middles seed the search.
inline constexpr int kSeedLines = 3;
// The widest spans of each line whose middles are tried.
inline constexpr std::size_t kSpansPerLine = 1;

// The centroid of the piece's largest ring (its outer ring).
inline bool LargestRingCentroid(const RingSet& rings, const char* pieceRings, double& cx, double& cy) {
    const int largest = rings.LargestRing(pieceRings);
    return largest >= 0 && rings.Centroid(largest, cx, cy);
}

// Calls seed(x, y) for each seed of the piece (`pieceRings`, null for the
// whole region) whose rows run from minY to maxY, in a fixed order.
template <EdgeSource Edges, typename Seed>
void ForEachSeed(const Edges& edges, const char* pieceRings, double minY, double maxY, std::vector<double>& crossings,
                 std::vector<std::pair<double, double>>& spans, Seed&& seed) {
    double cx = 0;
    double cy = 0;
    if (LargestRingCentroid(edges.Rings(), pieceRings, cx, cy)) seed(cx, cy);
    for (int k = 1; k <= kSeedLines; ++k) {
        const double lineY = minY + (maxY - minY) * k / (kSeedLines + 1);
        WidestSpans(edges, lineY, pieceRings, kSpansPerLine, crossings, spans);
        for (const auto& [x0, x1] : spans) seed(x0 + (x1 - x0) / 2, lineY);
    }
}

}  // namespace kernmark
