#include "geometry/CellBound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/EdgeMath.h"
#include "geometry/RingSet.h"

namespace kernmark {
namespace {

RingSet::Edge Segment(double ax, double ay, double bx, double by) {
    return {ax, ay, bx - ax, by - ay, InverseSquaredLength(bx - ax, by - ay)};
}

double Distance(const RingSet::Edge& e, double x, double y) {
    return std::sqrt(DistanceSquaredToEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, x, y));
}

// CellBound over the given edges for the cell of centre (x, y), half side h.
double BoundOf(const std::vector<RingSet::Edge>& edges, double x, double y, double h) {
    std::vector<EdgeBound> bounds;
    for (const RingSet::Edge& e : edges) bounds.push_back(EdgeBoundOver(e, Distance(e, x, y), x, y, h));
    return CellBound(bounds.data(), static_cast<int>(bounds.size()), h);
}

struct KnownCase {
    const char* name;
    std::vector<RingSet::Edge> edges;
    double x, y, h;
    double expected;
};

TEST(CellBound, GivesTheRidgeHeightAlongStraightWalls) {
    // A corridor 20 wide: whatever cell of it, no point is farther than 10
    // from both walls, and the bound says so exactly where the cell lies
    // along both; the plain bound (centre distance plus half diagonal) is
    // far above.
    const RingSet::Edge below = Segment(-1000, 0, 1000, 0);
    const RingSet::Edge above = Segment(1000, 20, -1000, 20);
    // clang-format off
    const KnownCase cases[] = {
        {"a cell on the ridge",            {below, above}, 0, 10, 4, 10},
        {"a cell off the ridge",           {below, above}, 0, 7, 2, 9},
        {"a cell across the ridge",        {below, above}, 3, 9, 3, 10},
        {"one wall: the nearer corner",    {below}, 0, 10, 2, 12},
    };
    // clang-format on
    for (const KnownCase& c : cases) EXPECT_NEAR(BoundOf(c.edges, c.x, c.y, c.h), c.expected, 1e-9) << c.name;
}

TEST(CellBound, NeverFallsBelowTheDistanceAnywhereInTheCell) {
    // Random segments around random cells: the least distance over the
    // segments, sampled on a fine grid over the cell, stays at or below the
    // bound. A bound that does, the search would stop on too early.
    std::mt19937_64 rng(27);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    std::uniform_real_distribution<double> side(0.5, 20);
    int checked = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const double x = coordinate(rng);
        const double y = coordinate(rng);
        const double h = side(rng);
        std::vector<RingSet::Edge> edges;
        const int k = 1 + static_cast<int>(rng() % 4);
        for (int j = 0; j < k; ++j)
            edges.push_back(Segment(coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng)));
        if (std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return !(Distance(e, x, y) > 0); })) continue;
        const double bound = BoundOf(edges, x, y, h);
        double highest = 0;
        constexpr int kSteps = 24;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j) {
                const double px = x - h + 2 * h * i / kSteps;
                const double py = y - h + 2 * h * j / kSteps;
                double least = INFINITY;
                for (const RingSet::Edge& e : edges) least = std::min(least, Distance(e, px, py));
                highest = std::max(highest, least);
            }
        ASSERT_LE(highest, bound * (1 + 1e-12) + 1e-9) << "trial " << trial;
        ++checked;
    }
    EXPECT_GT(checked, 1500);
}

}  // namespace
}  // namespace kernmark
