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

}  // namespace
}  // namespace kernmark
