#include "geometry/EdgeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geometry/EveryEdge.h"

namespace kernmark {
namespace {

// Rings of random walks, some far apart, some overlapping: a tree of
// several levels, with leaves of every ring side by side.
void RandomRings(std::mt19937_64& rng, RingSet& rings, int ringCount, int most) {
    std::uniform_int_distribution<int> step(-40, 40);
    std::uniform_int_distribution<int> start(-5000, 5000);
    rings.Clear();
    for (int r = 0; r < ringCount; ++r) {
        int x = start(rng);
        int y = start(rng);
        const int n = 3 + static_cast<int>(rng() % static_cast<unsigned>(most));
        for (int i = 0; i < n; ++i) {
            rings.AddVertex(x, y);
            x += step(rng);
            y += step(rng);
        }
        rings.EndRing();
    }
}

TEST(EdgeTree, NearestSquaredIsTheWalksOverEveryEdge) {
    std::mt19937_64 rng(27);
    std::uniform_real_distribution<double> point(-6000, 6000);
    RingSet rings;
    EdgeTree tree;
    for (const auto& [ringCount, most] : {std::pair{1, 5}, {1, 3000}, {40, 200}, {300, 20}, {100, 600}}) {
        RandomRings(rng, rings, ringCount, most);
        tree.Build(rings);
        const EveryEdge every(rings);
        for (int k = 0; k < 300; ++k) {
            const double x = point(rng);
            const double y = point(rng);
            const double exact = every.NearestSquared(x, y);
            ASSERT_EQ(tree.NearestSquared(x, y), exact) << ringCount << " rings, point " << x << ", " << y;
            // With `enough`, what comes back is at or below it exactly when the least is.
            for (const double enough : {exact, exact * 0.999, exact * 1.001})
                ASSERT_EQ(tree.NearestSquared(x, y, enough) <= enough, exact <= enough);
        }
    }
}

TEST(EdgeTree, ForEachEdgeVisitsEveryEdgeWhoseBoxPasses) {
    // The questions rely on it: an edge whose own box meets the query box
    // is never skipped, whatever the packing did with its leaf.
    std::mt19937_64 rng(28);
    std::uniform_real_distribution<double> corner(-6000, 6000);
    std::uniform_real_distribution<double> size(0, 2000);
    RingSet rings;
    EdgeTree tree;
    // Below and above the count of vertices where the leaves get longer.
    for (const int ringCount : {60, 120}) {
        RandomRings(rng, rings, ringCount, 400);
        tree.Build(rings);
        const double* x = rings.X();
        const double* y = rings.Y();
        for (int k = 0; k < 200; ++k) {
            const double minX = corner(rng);
            const double minY = corner(rng);
            const double maxX = minX + size(rng);
            const double maxY = minY + size(rng);
            auto meets = [&](double bMinX, double bMinY, double bMaxX, double bMaxY) {
                return bMinX <= maxX && bMaxX >= minX && bMinY <= maxY && bMaxY >= minY;
            };
            std::set<std::pair<std::uint32_t, int>> expected, visited;
            for (int r = 0; r < rings.RingCount(); ++r)
                for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i)
                    if (meets(std::min(x[i], x[i + 1]), std::min(y[i], y[i + 1]), std::max(x[i], x[i + 1]),
                              std::max(y[i], y[i + 1])))
                        expected.insert({i, r});
            tree.ForEachEdge(meets, [&](std::uint32_t i, int r) {
                if (meets(std::min(x[i], x[i + 1]), std::min(y[i], y[i + 1]), std::max(x[i], x[i + 1]),
                          std::max(y[i], y[i + 1])))
                    visited.insert({i, r});
            });
            ASSERT_EQ(visited, expected) << ringCount << " rings, query " << k;
        }
        // A run at a time: each edge once, in a run of one ring inside its box.
        std::vector<int> seen(rings.VertexCount(), 0);
        tree.ForEachRun(
            [](double, double, double, double) { return true; },
            [&](std::uint32_t first, std::uint32_t count, int r, double minX, double minY, double maxX, double maxY) {
                ASSERT_GE(first, rings.Begin(r));
                ASSERT_LT(first + count, rings.End(r));
                for (std::uint32_t i = first; i <= first + count; ++i) {
                    EXPECT_TRUE(x[i] >= minX && x[i] <= maxX && y[i] >= minY && y[i] <= maxY);
                    if (i < first + count) ++seen[i];
                }
            });
        for (int r = 0; r < rings.RingCount(); ++r)
            for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i)
                ASSERT_EQ(seen[i], 1) << ringCount << " rings, edge " << i;
    }
}

TEST(EdgeTree, AnEmptyRingSetHasNoEdges) {
    RingSet rings;
    rings.Clear();
    EdgeTree tree;
    tree.Build(rings);
    EXPECT_TRUE(std::isinf(tree.NearestSquared(0, 0)));
    int visits = 0;
    tree.ForEachEdge([](double, double, double, double) { return true; }, [&](std::uint32_t, int) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace kernmark
