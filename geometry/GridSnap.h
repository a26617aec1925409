#pragma once
// From the pole search's best centre, which lies anywhere, to the grid
// point the label is written at: the grid point near it farthest from the
// edges among those strictly inside, tested exactly. Where there is none
// near it (a piece thinner than a grid unit or two, in which the cells
// found no room), grid points are looked for on lines across the piece.
//
// The search measures in the ring set's frame, whose x step may differ from
// its y step (RingSet::SetXScale); a grid point is taken into the frame to
// be measured, and the frame's x brought back to the grid by the same
// factor. Whether a point is inside is decided on the grid, exactly.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "GridSpot.h"
#include "LineSpans.h"
#include "RegionQueries.h"

namespace kernmark {

// The lines across a thin piece, and the widest spans of each, whose
// middles are tried.
inline constexpr int kGridLines = 33;
inline constexpr std::size_t kGridSpansPerLine = 64;

// A centre the search found: not on the grid; its distance negative where
// it found none inside.
struct SearchSpot {
    double x, y, distance;
};

// The grid point of the piece (`pieceRings`, null for the whole region) for
// `best`, farthest from the edges in `norm`, into `out`; false where the piece holds none the search can find.
// minY and maxY bound the piece's rows; the vectors are scratch.
template <EdgeSource Edges, typename Norm>
bool SnapToGrid(const Edges& edges, const Norm& norm, const char* pieceRings, const SearchSpot& best, double minY,
                double maxY, std::vector<double>& crossings, std::vector<std::pair<double, double>>& spans,
                GridSpot& out) {
    const RingSet& rings = edges.Rings();
    const double xScale = rings.XScale();
    bool found = false;
    auto consider = [&](std::int64_t gx, std::int64_t gy) {
        if (!StrictlyInside(edges, gx, gy, pieceRings)) return;
        const double d = std::sqrt(edges.Nearest(norm, rings.FrameX(gx), static_cast<double>(gy)));
        if (!found || d > out.distance) out = {gx, gy, d};
        found = true;
    };
    if (best.distance > 0) {
        // The four grid points around the best centre, then rings of them
        // further out: the centre may lie within a grid unit of an edge.
        const auto fx = static_cast<std::int64_t>(std::floor(best.x / xScale));
        const auto fy = static_cast<std::int64_t>(std::floor(best.y));
        for (std::int64_t dy = 0; dy <= 1; ++dy)
            for (std::int64_t dx = 0; dx <= 1; ++dx) consider(fx + dx, fy + dy);
        for (std::int64_t r = 1; r <= 3 && !found; ++r)
            for (std::int64_t dy = -r; dy <= r + 1; ++dy)
                for (std::int64_t dx = -r; dx <= r + 1; ++dx)
                    if (dx == -r || dx == r + 1 || dy == -r || dy == r + 1) consider(fx + dx, fy + dy);
        if (found) return true;
    }
    const double low = std::ceil(minY);
    const double high = std::floor(maxY);
    if (low > high) return false;
    const double steps = std::min<double>(kGridLines - 1, high - low);
    for (int k = 0; k <= static_cast<int>(steps); ++k) {
        const double lineY = steps > 0 ? std::floor(low + (high - low) * k / steps) : low;
        WidestSpans(edges, lineY, pieceRings, kGridSpansPerLine, crossings, spans);
        for (const auto& [x0, x1] : spans) {
            const auto middle = static_cast<std::int64_t>(std::floor((x0 + (x1 - x0) / 2) / xScale));
            for (const std::int64_t gx : {middle, middle + 1}) {
                const double frameX = rings.FrameX(gx);
                if (frameX > x0 && frameX < x1) consider(gx, static_cast<std::int64_t>(lineY));
            }
        }
    }
    return found;
}

}  // namespace kernmark
