#pragma once
// The inside stretches of a horizontal line through a piece: where the
// search starts, and where it looks for grid points in a piece too thin for
// its cells.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "RegionQueries.h"

namespace kernmark {

// The inside spans of the piece's line at `lineY`, widest first (the
// leftmost first among equals); at most `most` of them. `crossings` is scratch.
template <EdgeSource Edges>
void WidestSpans(const Edges& edges, double lineY, const char* pieceRings, std::size_t most,
                 std::vector<double>& crossings, std::vector<std::pair<double, double>>& spans) {
    LineCrossings(edges, lineY, pieceRings, crossings);
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    for (std::size_t j = 0; j + 1 < crossings.size(); j += 2)
        if (crossings[j + 1] > crossings[j]) spans.emplace_back(crossings[j], crossings[j + 1]);
    // Only the widest few are wanted: a partial sort, where a line across a
    // coastline of millions of vertices has thousands of spans. The spans
    // lie left to right, so the leftmost among equals is the one that
    // starts first.
    const std::size_t kept = std::min(most, spans.size());
    std::partial_sort(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(kept), spans.end(),
                      [](const auto& a, const auto& b) {
                          const double wa = a.second - a.first;
                          const double wb = b.second - b.first;
                          return wa != wb ? wa > wb : a.first < b.first;
                      });
    spans.resize(kept);
}

}  // namespace kernmark
