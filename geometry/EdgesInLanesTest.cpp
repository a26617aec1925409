#include "geometry/EdgesInLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/EveryEdge.h"
#include "geometry/RegionQueries.h"
#include "geometry/RingSet.h"

namespace kernmark {
namespace {

TEST(EdgesInLanes, ThePointsSideIsTheWalksOverEveryEdge) {
    // Rings of every size from one edge to a few groups and a tail, some of
    // them with horizontal edges and repeated rows, in the grid and in a
    // squeezed frame; points anywhere, on the vertices' rows and columns
    // and on the vertices themselves (where the ray's rules decide). The
    // lanes count as ParityAt over every edge, for the region and a piece.
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the lanes need AVX2";
    std::mt19937_64 rng(2727);
    std::uniform_int_distribution<int> grid(-50, 50);
    std::vector<std::int64_t> regionStarts, pieceStarts;
    int checked = 0;
    for (int trial = 0; trial < 400; ++trial) {
        RingSet rings;
        rings.Clear();
        const int ringCount = 1 + trial % 3;
        for (int r = 0; r < ringCount; ++r) {
            const int corners = 2 + static_cast<int>(rng() % 14);
            for (int k = 0; k < corners; ++k) {
                // Every third corner on the row of the one before: horizontal edges.
                const int y = k % 3 == 2 ? 0 : grid(rng);
                rings.AddVertex(grid(rng), y);
            }
            rings.EndRing();
        }
        if (trial % 2 == 1) rings.SetXScale(0.6);
        std::vector<char> pieceRings(static_cast<std::size_t>(rings.RingCount()));
        for (char& f : pieceRings) f = static_cast<char>(rng() % 2);
        const EveryEdge every(rings);
        for (const char* flags : {static_cast<const char*>(nullptr), static_cast<const char*>(pieceRings.data())}) {
            MarkEdgeStarts(rings, flags, regionStarts, pieceStarts);
            std::vector<std::pair<double, double>> points;
            for (std::size_t v = 0; v < rings.VertexCount(); ++v) {
                points.push_back({rings.X()[v], rings.Y()[v]});
                points.push_back({rings.X()[v] + 0.5, rings.Y()[v]});
                points.push_back({rings.X()[v], rings.Y()[v] + 0.25});
            }
            std::uniform_real_distribution<double> anywhere(-60, 60);
            for (int k = 0; k < 30; ++k) points.push_back({anywhere(rng), anywhere(rng)});
            for (const auto& [px, py] : points) {
                const Parity plain = ParityAt(every, px, py, flags);
                const Parity lanes = ParityInLanes(rings, regionStarts.data(), pieceStarts.data(), px, py);
                ASSERT_EQ(lanes.region, plain.region) << "trial " << trial << " at " << px << ", " << py;
                ASSERT_EQ(lanes.piece, plain.piece) << "trial " << trial << " at " << px << ", " << py;
                checked += plain.region ? 1 : 0;
            }
        }
    }
    // Not every point outside: the sides were told apart.
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace kernmark
