#include "geometry/FileClearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Arithmetic.h"
#include "geometry/GridScaling.h"
#include "geometry/LabelFinder.h"
#include "testsupport/BoxMeetsSegment.h"

namespace kernmark {
namespace {

struct Point {
    double x, y;
};
using Ring = std::vector<Point>;  // closed

// The distance from p to the nearest edge by a formula of its own: the
// cross product over the length where p projects inside the edge, else the
// nearer end, in extended precision, whose error (a few units of 2^-63)
// lies far below what FileClearance takes off.
long double TrueClearance(const std::vector<Ring>& rings, Point p) {
    long double best = INFINITY;
    for (const Ring& ring : rings)
        for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
            const long double ax = ring[i].x, ay = ring[i].y, bx = ring[i + 1].x, by = ring[i + 1].y;
            const long double vx = bx - ax, vy = by - ay, ux = p.x - ax, uy = p.y - ay;
            const long double along = ux * vx + uy * vy;
            const long double length = std::hypot(vx, vy);
            long double d;
            if (along <= 0)
                d = std::hypot(ux, uy);
            else if (along >= length * length)
                d = std::hypot(p.x - bx, p.y - by);
            else
                d = std::fabs(ux * vy - uy * vx) / length;
            best = std::min(best, d);
        }
    return best;
}

struct Outcome {
    double gridClearance;  // as the grid gave it: to the edges rounded onto the grid
    double fileClearance;
    long double truth;
};

// The label point of `rings` as a run finds it, and its clearance both ways.
Outcome Measure(const std::vector<Ring>& rings) {
    double bounds[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Ring& r : rings)
        for (const Point& p : r) {
            bounds[0] = std::min(bounds[0], p.x);
            bounds[1] = std::min(bounds[1], p.y);
            bounds[2] = std::max(bounds[2], p.x);
            bounds[3] = std::max(bounds[3], p.y);
        }
    const double scale = ChooseScaleFactor(LargestAbsoluteBound(bounds, 4));
    LabelFinder finder;
    std::vector<double> x, y;
    std::vector<std::pair<int, int>> parts;
    finder.Rings().Clear();
    for (const Ring& r : rings) {
        parts.emplace_back(static_cast<int>(x.size()), static_cast<int>(x.size() + r.size()));
        for (const Point& p : r) {
            x.push_back(p.x);
            y.push_back(p.y);
            finder.Rings().AddVertex(ScaleCoordinate(p.x, scale), ScaleCoordinate(p.y, scale));
        }
        finder.Rings().EndRing();
    }
    const std::optional<LabelPoint> label = finder.Find();
    EXPECT_TRUE(label);
    if (!label) return {};
    const Point printed{UnscaledCoordinate(label->x, scale), UnscaledCoordinate(label->y, scale)};
    const std::optional<double> file = FileClearance(x.data(), y.data(), parts, printed.x, printed.y);
    EXPECT_TRUE(file);
    // Bounded as the label placement bounds it, by the grid's clearance and
    // a grid unit, the same edge is found; bounded too tightly, every edge
    // is measured after all.
    const double within = (label->clearance + 1) / scale;
    EXPECT_EQ(FileClearance(x.data(), y.data(), parts, printed.x, printed.y, 1, EuclideanNorm(), within), file);
    EXPECT_EQ(FileClearance(x.data(), y.data(), parts, printed.x, printed.y, 1, EuclideanNorm(), 1e-9), file);
    return {static_cast<double>(ExtendedQuotient(label->clearance, scale)), file.value_or(0),
            TrueClearance(rings, printed)};
}

Ring Box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

// Shapes whose vertices lie between the grid's points, so that the grid
// moved their edges; in each the grid's clearance overstated the truth.
struct Case {
    const char* name;
    std::vector<Ring> rings;
};

TEST(FileClearance, NeverAboveTheTrueDistance) {
    // clang-format off
    const Case cases[] = {
        // A river unit in metres (UTM 16N, Wisconsin), on a grid of 1 cm.
        {"projected strip",   {{{305000.0049, 4770000.0049}, {305000.0049, 4771000.0051}, {308400.0051, 4771700.0051},
                                {308400.0051, 4770700.0049}, {305000.0049, 4770000.0049}}}},
        {"box off the grid",  {Box(305000.0049, 4770000.0049, 308409.6349, 4771000.0049)}},
        {"holed, in degrees", {Box(139.60000004, 35.60000004, 139.80000004, 35.75000004),
                               Box(139.65000004, 35.65000004, 139.70000004, 35.70000004)}},
        {"small triangle",    {{{305000.0049, 4770000.0049}, {305002.0049, 4770003.4691}, {305004.0051, 4770000.0049},
                                {305000.0049, 4770000.0049}}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Measure(c.rings);
        EXPECT_GT(o.gridClearance, o.truth) << "the grid did not overstate it: not a case of the fault";
        EXPECT_LE(o.fileClearance, o.truth);
        EXPECT_NEAR(o.fileClearance, o.truth, 1e-9 * o.truth);
    }
}

// Where the nearest edge runs along an axis the distance is a difference of
// coordinates, exactly: a rectangle's clearance is its half side itself.
TEST(FileClearance, AnAxisParallelEdgeGivesTheDifferenceItself) {
    const std::vector<double> x = {0, 0, 1, 1, 0};
    const std::vector<double> y = {0, 1, 1, 0, 0};
    const std::vector<std::pair<int, int>> ring = {{0, 5}};
    EXPECT_EQ(FileClearance(x.data(), y.data(), ring, 0.5, 0.5), 0.5);
    EXPECT_EQ(FileClearance(x.data(), y.data(), ring, 0.25, 0.5), 0.25);
    // An open ring is closed on its first vertex; a frame halves x.
    const std::vector<std::pair<int, int>> open = {{0, 4}};
    EXPECT_EQ(FileClearance(x.data(), y.data(), open, 0.5, 0.25), 0.25);
    EXPECT_LE(*FileClearance(x.data(), y.data(), ring, 0.5, 0.5, 0.5), 0.25);
    EXPECT_NEAR(*FileClearance(x.data(), y.data(), ring, 0.5, 0.5, 0.5), 0.25, 1e-15);
    EXPECT_EQ(FileClearance(x.data(), y.data(), {}, 0.5, 0.5), std::nullopt);
}

// The box distance by a method of its own: the least scale s whose box
// meets an edge (testing::BoxMeetsSegment), found by halving in long double
// with the edges taken from p, so that the clipping's rounding lies far
// below what FileClearance takes off. x is multiplied by xScale first, as
// the ground's frame does.
long double TrueBoxDistance(const std::vector<Ring>& rings, Point p, double w, double h, double xScale = 1) {
    auto meets = [&](long double s) {
        for (const Ring& ring : rings)
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
                const long double ax = (static_cast<long double>(ring[i].x) - p.x) * xScale;
                const long double bx = (static_cast<long double>(ring[i + 1].x) - p.x) * xScale;
                if (testing::BoxMeetsSegment(w * s, h * s, ax, static_cast<long double>(ring[i].y) - p.y, bx,
                                             static_cast<long double>(ring[i + 1].y) - p.y))
                    return true;
            }
        return false;
    };
    long double lo = 0, hi = 1;
    while (!meets(hi)) hi *= 2;
    for (int k = 0; k < 200; ++k) {
        const long double mid = (lo + hi) / 2;
        (meets(mid) ? hi : lo) = mid;
    }
    // A box that touches an edge meets it, so the distance itself is the
    // least s that meets: hi, the long double at or just above it.
    return hi;
}

struct Flat {
    std::vector<double> x, y;
    std::vector<std::pair<int, int>> parts;
};

Flat Flatten(const std::vector<Ring>& rings) {
    Flat f;
    for (const Ring& r : rings) {
        f.parts.emplace_back(static_cast<int>(f.x.size()), static_cast<int>(f.x.size() + r.size()));
        for (const Point& p : r) {
            f.x.push_back(p.x);
            f.y.push_back(p.y);
        }
    }
    return f;
}

// Shapes off the grid where the box search's sides, measured to the edges
// as rounded onto the grid, overstated the largest box that fits at the
// printed point; measured to the file's edges they never do.
TEST(FileClearance, TheBoxNeverAboveTheTrueBox) {
    // clang-format off
    const Case cases[] = {
        {"projected strip",    {{{305000.0049, 4770000.0049}, {305000.0049, 4771000.0051}, {308400.0051, 4771700.0051},
                                 {308400.0051, 4770700.0049}, {305000.0049, 4770000.0049}}}},
        {"box off the grid",   {Box(305000.0049, 4770000.0049, 308409.6349, 4771000.0049)}},
        {"holed, in degrees",  {Box(139.60000004, 35.60000004, 139.80000004, 35.75000004),
                                Box(139.65000004, 35.65000004, 139.70000004, 35.70000004)}},
        {"slanted strip",      {{{305000.0049, 4770000.0049}, {305300.0049, 4771000.0051}, {309400.0051, 4771300.0051},
                                 {309100.0051, 4770300.0049}, {305000.0049, 4770000.0049}}}},
        {"strip with a bulge", {{{305000.0049, 4770000.0049}, {305000.0049, 4770200.0049}, {307800.0049, 4770200.0049},
                                 {307800.0049, 4771000.0049}, {308200.0049, 4771000.0049}, {308200.0049, 4770200.0049},
                                 {311000.0049, 4770200.0049}, {311000.0049, 4770000.0049}, {305000.0049, 4770000.0049}}}},
    };
    const LabelBox shapes[] = {{3, 1}, {1, 2.5}};
    // clang-format on
    for (const LabelBox& shape : shapes)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(shape.width) + ":" +
                         std::to_string(shape.height));
            double bounds[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
            for (const Ring& r : c.rings)
                for (const Point& p : r) {
                    bounds[0] = std::min(bounds[0], p.x);
                    bounds[1] = std::min(bounds[1], p.y);
                    bounds[2] = std::max(bounds[2], p.x);
                    bounds[3] = std::max(bounds[3], p.y);
                }
            const double scale = ChooseScaleFactor(LargestAbsoluteBound(bounds, 4));
            LabelFinder finder;
            finder.Rings().Clear();
            for (const Ring& r : c.rings) {
                for (const Point& p : r)
                    finder.Rings().AddVertex(ScaleCoordinate(p.x, scale), ScaleCoordinate(p.y, scale));
                finder.Rings().EndRing();
            }
            const std::optional<LabelPoint> label = finder.FindBox(shape);
            ASSERT_TRUE(label);
            const Point printed{UnscaledCoordinate(label->x, scale), UnscaledCoordinate(label->y, scale)};
            const Flat f = Flatten(c.rings);
            const BoxDistance norm(shape.width, shape.height);
            const std::optional<double> s = FileClearance(f.x.data(), f.y.data(), f.parts, printed.x, printed.y, 1,
                                                          norm);
            ASSERT_TRUE(s);
            // Bounded as the box placement bounds it, the same.
            EXPECT_EQ(FileClearance(f.x.data(), f.y.data(), f.parts, printed.x, printed.y, 1, norm,
                                    (label->clearance + 1) / scale),
                      s);
            const long double truth = TrueBoxDistance(c.rings, printed, norm.W(), norm.H());
            const long double trueWidth = 2 * norm.W() * truth;
            EXPECT_GT(static_cast<long double>(label->boxWidth) / scale, trueWidth)
                << "the grid did not overstate it: not a case of the fault";
            const double width = ProductNotAbove(2 * norm.W(), *s);
            const double height = ProductNotAbove(2 * norm.H(), *s);
            EXPECT_LE(*s, truth);
            EXPECT_NEAR(*s, truth, 1e-9 * truth);
            EXPECT_LE(width, trueWidth);
            EXPECT_LE(height, 2 * norm.H() * truth);
            EXPECT_NEAR(width, trueWidth, 1e-9 * trueWidth);
        }
}

// Every way an edge can lie about a point: its nearest point in the box's
// norm at an end or inside, on either side, slanted steeply or gently, in
// the plane and in a frame that shortens x.
TEST(FileClearance, TheBoxDistanceToSlantedEdgesFromManyPoints) {
    const std::vector<Ring> triangle = {{{0.013, 0.021}, {7.31, 1.07}, {2.9, 5.53}, {-1.7, 3.3}, {0.013, 0.021}}};
    const Flat f = Flatten(triangle);
    // clang-format off
    const struct { double w, h, xScale; } frames[] = {{3, 1, 1}, {1, 2, 1}, {1, 1, 1}, {3, 1, 0.7071}, {1, 4, 0.5}};
    // clang-format on
    for (const auto& frame : frames) {
        const BoxDistance norm(frame.w, frame.h);
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j) {
                const Point p{-1.5 + 8.5 * (i + 0.37) / 24, 0.1 + 5.4 * (j + 0.61) / 24};
                SCOPED_TRACE(std::to_string(frame.w) + ":" + std::to_string(frame.h) + " x" +
                             std::to_string(frame.xScale) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
                const std::optional<double> s = FileClearance(f.x.data(), f.y.data(), f.parts, p.x, p.y, frame.xScale,
                                                              norm);
                ASSERT_TRUE(s);
                const long double truth = TrueBoxDistance(triangle, p, norm.W(), norm.H(), frame.xScale);
                EXPECT_LE(*s, truth);
                EXPECT_NEAR(*s, truth, 1e-12 * (1 + truth));
            }
    }
}

// A rectangle's box is its sides themselves where the limiting side's
// quotient is exact: the short side of a long rectangle, or either side of
// one of the box's own shape.
TEST(FileClearance, ARectanglesBoxIsItsSides) {
    // clang-format off
    const struct { const char* name; Ring ring; Point centre; LabelBox shape; double width, height; } cases[] = {
        {"long, height limits",  Box(0.25, 0.5, 10.25, 1.5),       {5.25, 1},      {3, 1},   3, 1},
        {"own shape",            Box(1, 2, 7, 4),                  {4, 3},         {3, 1},   6, 2},
        {"tall, width limits",   Box(305000.5, 4770000, 305001.5, 4770010), {305001, 4770005}, {1, 2.5}, 1, 2.5},
        {"square box",           Box(0.125, 0.25, 0.875, 5),       {0.5, 2.625},   {1, 1},   0.75, 0.75},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Flat f = Flatten({c.ring});
        const BoxDistance norm(c.shape.width, c.shape.height);
        const std::optional<double> s = FileClearance(f.x.data(), f.y.data(), f.parts, c.centre.x, c.centre.y, 1, norm);
        ASSERT_TRUE(s);
        EXPECT_EQ(ProductNotAbove(2 * norm.W(), *s), c.width);
        EXPECT_EQ(ProductNotAbove(2 * norm.H(), *s), c.height);
    }
}

}  // namespace
}  // namespace kernmark
