#include "geometry/CellBound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/ClearanceNorm.h"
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
CellPeak PeakOf(const std::vector<RingSet::Edge>& edges, double x, double y, double h) {
    std::vector<EdgeBound> bounds;
    for (const RingSet::Edge& e : edges) bounds.push_back(EdgeBoundOver(e, Distance(e, x, y), x, y, h));
    return CellBound(bounds.data(), static_cast<int>(bounds.size()), h);
}

double BoundOf(const std::vector<RingSet::Edge>& edges, double x, double y, double h) {
    return PeakOf(edges, x, y, h).value;
}

struct KnownCase {
    const char* name;
    std::vector<RingSet::Edge> edges;
    double x, y, h;
    double expected, u, v;  // the bound and where it is, from the centre
};

TEST(CellBound, GivesTheRidgeHeightAlongStraightWallsAndWhereItIs) {
    // A corridor 20 wide: whatever cell of it, no point is farther than 10
    // from both walls, and the bound says so exactly where the cell lies
    // along both; the plain bound (centre distance plus half diagonal) is
    // far above. Along the ridge the point is the leftmost of equal ones.
    // In a right triangle of legs 30 and 40 the point is the centre of its
    // circle of radius 10, at (10, 10).
    const RingSet::Edge below = Segment(-1000, 0, 1000, 0);
    const RingSet::Edge above = Segment(1000, 20, -1000, 20);
    const std::vector<RingSet::Edge> triangle = {Segment(0, 0, 30, 0), Segment(30, 0, 0, 40), Segment(0, 40, 0, 0)};
    // clang-format off
    const KnownCase cases[] = {
        {"a cell on the ridge",            {below, above}, 0, 10, 4, 10, -4, 0},
        {"a cell off the ridge",           {below, above}, 0, 7, 2, 9, -2, 2},
        {"a cell across the ridge",        {below, above}, 0, 9, 3, 10, -3, 1},
        {"one wall: the nearer corner",    {below}, 0, 10, 2, 12, -2, 2},
        {"the triangle's inner circle",    triangle, 11, 9, 3, 10, -1, 1},
    };
    // clang-format on
    for (const KnownCase& c : cases) {
        const CellPeak peak = PeakOf(c.edges, c.x, c.y, c.h);
        EXPECT_NEAR(peak.value, c.expected, 1e-9) << c.name;
        EXPECT_NEAR(peak.u, c.u, 1e-9) << c.name;
        EXPECT_NEAR(peak.v, c.v, 1e-9) << c.name;
    }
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

TEST(CellBound, TheBoxsBoundsNeverFallBelowItsDistanceAnywhereInTheCell) {
    // The same for the box's distance, whose cells are w h by h h: its
    // linear bounds along a line and its plain ones elsewhere, maximised as
    // the circle's are. A corridor's ridge, too, comes out at its height.
    for (const BoxNorm norm : {BoxNorm(3, 1), BoxNorm(1, 2.5)}) {
        SCOPED_TRACE(norm.W());
        const RingSet::Edge below = Segment(-100000, 0, 100000, 0);
        const RingSet::Edge above = Segment(100000, 20, -100000, 20);
        const double ridge = 10 / norm.H();
        EdgeBound walls[2] = {norm.BoundOver(below, std::sqrt(norm.EdgeSquared(below, 0, 10)), 0, 10, ridge / 2),
                              norm.BoundOver(above, std::sqrt(norm.EdgeSquared(above, 0, 10)), 0, 10, ridge / 2)};
        EXPECT_NEAR(CellBound(walls, 2, ridge / 2).value, ridge, 1e-9);

        std::mt19937_64 rng(29);
        std::uniform_real_distribution<double> coordinate(-100, 100);
        std::uniform_real_distribution<double> side(0.5, 20);
        int checked = 0;
        int linear = 0;
        for (int trial = 0; trial < 2000; ++trial) {
            const double x = coordinate(rng);
            const double y = coordinate(rng);
            const double h = side(rng);
            std::vector<RingSet::Edge> edges;
            const int k = 1 + static_cast<int>(rng() % 4);
            for (int j = 0; j < k; ++j) {
                // Some axis-parallel, as most of a map's edges are not but a parcel's often are.
                const double ax = coordinate(rng), ay = coordinate(rng);
                const double bx = rng() % 4 == 0 ? ax : coordinate(rng);
                double by = rng() % 4 == 1 ? ay : coordinate(rng);
                if (bx == ax && by == ay) by = ay + 1;  // a ring's edges have length
                edges.push_back(Segment(ax, ay, bx, by));
            }
            std::vector<EdgeBound> bounds;
            bool zero = false;
            for (const RingSet::Edge& e : edges) {
                const double d = std::sqrt(norm.EdgeSquared(e, x, y));
                zero = zero || !(d > 0);
                bounds.push_back(norm.BoundOver(e, d, x, y, h));
                linear += bounds.back().gx != 0 || bounds.back().gy != 0 ? 1 : 0;
            }
            if (zero) continue;
            const double bound = CellBound(bounds.data(), static_cast<int>(bounds.size()), h).value;
            double highest = 0;
            constexpr int kSteps = 24;
            for (int i = 0; i <= kSteps; ++i)
                for (int j = 0; j <= kSteps; ++j) {
                    const double px = x + norm.AlongX(-h + 2 * h * i / kSteps);
                    const double py = y + norm.AlongY(-h + 2 * h * j / kSteps);
                    double least = INFINITY;
                    for (const RingSet::Edge& e : edges)
                        least = std::min(least, std::sqrt(norm.EdgeSquared(e, px, py)));
                    highest = std::max(highest, least);
                }
            ASSERT_LE(highest, bound * (1 + 1e-12) + 1e-9) << "trial " << trial;
            ++checked;
        }
        EXPECT_GT(checked, 1500);
        EXPECT_GT(linear, 500);  // the linear bounds were tried, not only the plain ones
    }
}

TEST(CellBound, TheAvx2FormGivesThePlainFormsValueBitForBit) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
    // Random bounds, and the ones that make a divisor zero or a point fall
    // exactly on a side: equal gradients (parallel walls), a gradient along
    // an axis, repeated bounds, a cell of no size.
    std::mt19937_64 rng(37);
    std::uniform_real_distribution<double> value(-50, 50);
    std::uniform_real_distribution<double> gradient(-1, 1);
    const double kSteps[] = {0, 0.5, -0.5, 1, -1};
    for (int trial = 0; trial < 20000; ++trial) {
        const int k = 1 + trial % 4;
        const double h = trial % 97 == 0 ? 0 : std::fabs(value(rng)) / 4;
        EdgeBound f[4];
        for (int i = 0; i < k; ++i) {
            switch (rng() % 5) {
                case 0: f[i] = {value(rng), kSteps[rng() % 5], kSteps[rng() % 5]}; break;
                case 1: f[i] = i > 0 ? f[i - 1] : EdgeBound{value(rng), 0, 1}; break;
                case 2: f[i] = i > 0 ? EdgeBound{value(rng), f[i - 1].gx, f[i - 1].gy} : EdgeBound{1, -1, 0}; break;
                default: f[i] = {value(rng), gradient(rng), gradient(rng)};
            }
        }
        const CellPeak plain = CellBound(f, k, h);
        const CellPeak lanes = CellBoundByAvx2(f, k, h);
        // A zero's sign may differ by which candidate came first; the search
        // only compares the value and adds the point to a centre.
        for (const auto& [a, b] : {std::pair{plain.value, lanes.value}, {plain.u, lanes.u}, {plain.v, lanes.v}})
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a == 0 ? 0.0 : a), std::bit_cast<std::uint64_t>(b == 0 ? 0.0 : b))
                << "trial " << trial << ": " << a << " against " << b;
    }
}

TEST(BoxNorm, TheDistanceToAnEdgeIsTheLeastOverItsPoints) {
    // Against a fine walk along the segment: never above it, and the walk
    // comes within its step of it.
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    const BoxNorm norm(3, 1);
    for (int trial = 0; trial < 2000; ++trial) {
        const double ax = coordinate(rng), ay = coordinate(rng);
        const double bx = trial % 5 == 0 ? ax : coordinate(rng);
        const double by = trial % 5 == 1 ? ay : coordinate(rng);
        const RingSet::Edge e = Segment(ax, ay, bx, by);
        const double px = coordinate(rng), py = coordinate(rng);
        double walked = INFINITY;
        constexpr int kSteps = 20000;
        for (int i = 0; i <= kSteps; ++i) {
            const double t = static_cast<double>(i) / kSteps;
            walked = std::min(walked,
                              std::max(std::fabs(ax + t * (bx - ax) - px) / 3, std::fabs(ay + t * (by - ay) - py)));
        }
        const double d = std::sqrt(norm.EdgeSquared(e, px, py));
        ASSERT_LE(d, walked + 1e-9) << trial;
        ASSERT_GE(d, walked - 300.0 / kSteps) << trial;
    }
}

}  // namespace
}  // namespace kernmark
