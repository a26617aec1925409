#include "geometry/LabelFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "geometry/ExactPredicates.h"
#include "testsupport/BoxMeetsSegment.h"

namespace kernmark {
namespace {

// Holds 64 bits although the grid has 32, so that the difference of two corners at opposite ends
// of the grid, close to 2^32, does not overflow.
struct P {
    std::int64_t x, y;
};
using Ring = std::vector<P>;
using Shape = std::vector<Ring>;

// Clears the rings first because the finder still holds the previous shape. Corners are narrowed
// to 32 bits here, so every shape built below has to stay within that range.
void Load(LabelFinder& finder, const Shape& shape) {
    RingSet& rings = finder.Rings();
    rings.Clear();
    for (const Ring& ring : shape) {
        for (const P& p : ring) rings.AddVertex(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
        rings.EndRing();
    }
}

// An inside test of its own: the even-odd rule over every edge, strictly
// (a point on an edge is not inside), in exact arithmetic.
bool StrictlyInsideShape(const Shape& shape, std::int64_t x, std::int64_t y) {
    bool inside = false;
    for (const Ring& ring : shape)
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const P& a = ring[i];
            // The wrap to corner 0 closes a ring that was left open. In a ring that already
            // repeats its first corner it adds an edge of zero length.
            const P& b = ring[(i + 1) % ring.size()];
            const GridEdge e{a.x, a.y, b.x, b.y};
            if (OnEdge(e, x, y)) return false;
            // The parity runs on across rings: a point in a hole is flipped by the outer ring and
            // flipped back by the hole, and a point on an island in that hole is flipped a third
            // time.
            if (CrossesRayRight(e, x, y)) inside = !inside;
        }
    return inside;
}

// The distance from a point to the nearest edge, in long double, with x
// times `xScale` (a ground frame's).
double Clearance(const Shape& shape, std::int64_t x, std::int64_t y, long double xScale = 1) {
    long double best = INFINITY;
    for (const Ring& ring : shape)
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const P& a = ring[i];
            const P& b = ring[(i + 1) % ring.size()];
            const long double dx = (b.x - a.x) * xScale, dy = b.y - a.y;
            const long double ux = (x - a.x) * xScale, uy = y - a.y;
            const long double len2 = dx * dx + dy * dy;
            long double t = len2 > 0 ? (ux * dx + uy * dy) / len2 : 0;
            t = std::max<long double>(0, std::min<long double>(1, t));
            const long double ex = ux - t * dx, ey = uy - t * dy;
            best = std::min(best, std::sqrt(ex * ex + ey * ey));
        }
    return static_cast<double>(best);
}

Ring Rectangle(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

Ring RegularPolygon(double cx, double cy, double r, int corners, bool clockwise = true) {
    Ring ring;
    for (int i = 0; i < corners; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / corners;
        // Rounding moves a corner by up to half a unit on each axis, so the true radius differs
        // slightly from the formula; the test allows one grid unit for this.
        ring.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
    }
    ring.push_back(ring.front());
    return ring;
}

struct KnownCase {
    const char* name;
    Shape shape;
    double radius;  // of the largest circle in the largest piece
    // Where the point must lie (a box), to tell the right piece.
    std::int64_t minX, minY, maxX, maxY;
};

std::vector<KnownCase> KnownCases() {
    const Ring outer = Rectangle(0, 0, 10000, 10000);
    // A mainland around a bay that opens east, arms 1000 wide.
    const Ring bay = {{0, 0},        {10000, 0},     {10000, 1000}, {1000, 1000}, {1000, 9000},
                      {10000, 9000}, {10000, 10000}, {0, 10000},    {0, 0}};
    const double corner = std::numbers::sqrt2 / (1 + std::numbers::sqrt2);  // a corner's circle against a hole's corner
    // clang-format off
    return {
        {"square", {Rectangle(0, 0, 1000, 1000)}, 500, 0, 0, 1000, 1000},
        {"wide rectangle", {Rectangle(0, 0, 4000, 1000)}, 500, 0, 0, 4000, 1000},
        {"square ring: in a corner", {outer, Rectangle(2000, 2000, 8000, 8000)}, 2000 * corner, 0, 0, 10000, 10000},
        {"hole off centre: the far corner", {outer, Rectangle(1000, 1000, 6000, 6000)}, 4000 * corner, 6000, 6000, 10000, 10000},
        {"the mainland, not the rounder island: a long strip and a square",
         {Rectangle(0, 0, 100000, 200), Rectangle(0, 1000, 800, 1800)}, 100, 0, 0, 100000, 200},
        {"a lake's island is land, but the shore around the lake is larger",
         {outer, Rectangle(500, 500, 9500, 9500), Rectangle(3000, 3000, 7000, 7000)}, 500 * corner, 0, 0, 10000, 10000},
        {"an island in the bay is rounder, but the mainland around it is the larger piece",
         {bay, Rectangle(3500, 3500, 6500, 6500)}, 1000 * corner, 0, 0, 1000, 10000},
        {"the island in the lake is the larger piece",
         {outer, Rectangle(100, 100, 9900, 9900), Rectangle(1000, 1000, 9000, 9000)}, 4000, 1000, 1000, 9000, 9000},
        {"a hole touching the outer ring at a corner",
         {outer, {{0, 0}, {5000, 2000}, {2000, 5000}, {0, 0}}}, 13000 / (2 + std::numbers::sqrt2), 3500, 3500, 10000, 10000},
        {"a hole whose every corner lies on the outer ring",
         {outer, {{5000, 0}, {10000, 5000}, {5000, 10000}, {0, 5000}, {5000, 0}}}, 5000 * (2 - std::numbers::sqrt2) / 2, 0, 0, 10000, 10000},
        {"a regular 64-gon, counter-clockwise", {RegularPolygon(0, 0, 100000, 64, false)}, 100000 * std::cos(std::numbers::pi / 64), -1000, -1000, 1000, 1000},
    };
    // clang-format on
}

TEST(LabelFinder, FindsTheLargestCircleInTheLargestPiece) {
    LabelFinder finder;
    for (const KnownCase& c : KnownCases()) {
        SCOPED_TRACE(c.name);
        Load(finder, c.shape);
        const std::optional<LabelPoint> label = finder.Find();
        ASSERT_TRUE(label);
        EXPECT_TRUE(StrictlyInsideShape(c.shape, label->x, label->y));
        // The box catches a label in the wrong piece: the strip covers 20,000,000 square units and
        // the square island 640,000, yet the island would hold a circle of radius 400 against the
        // strip's 100.
        EXPECT_GE(label->x, c.minX);
        EXPECT_LE(label->x, c.maxX);
        EXPECT_GE(label->y, c.minY);
        EXPECT_LE(label->y, c.maxY);
        EXPECT_NEAR(label->clearance, Clearance(c.shape, label->x, label->y), 1e-6);
        // Within a thousandth of the radius (and a grid unit, where the vertices were rounded).
        EXPECT_GE(label->clearance, 0.999 * c.radius - 1);
        EXPECT_LE(label->clearance, c.radius + 1);
    }
}

// Shapes of every kind, many of them random: the tree must give exactly the
// point, the clearance and the stretch the walk over every edge gives, and
// the point must be strictly inside by a test of the test's own.
class ShapeMaker {
public:
    // All shapes come from this one generator, so adding or moving a draw can change every shape
    // after it.
    explicit ShapeMaker(std::uint64_t seed) : rng_(seed) {}

    std::int64_t Between(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
    }

    // A star-shaped ring: each corner at its own radius, around (cx, cy).
    Ring Star(std::int64_t cx, std::int64_t cy, std::int64_t rMin, std::int64_t rMax, int corners) {
        // Corners follow one another by angle, at most 120 degrees apart, so apart from rounding
        // to the grid the ring does not cross itself.
        Ring ring;
        for (int i = 0; i < corners; ++i) {
            const double a = 2 * std::numbers::pi * i / corners;
            const auto r = static_cast<double>(Between(rMin, rMax));
            ring.push_back({cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
        }
        // Reversing has to come before the first corner is repeated below. It gives both
        // directions, which the even-odd rule must treat alike.
        if (Between(0, 1)) std::reverse(ring.begin(), ring.end());
        ring.push_back(ring.front());
        return ring;
    }

    // Corners anywhere in a box: a ring that crosses itself.
    Ring Tangle(std::int64_t span, int corners) {
        Ring ring;
        for (int i = 0; i < corners; ++i) ring.push_back({Between(-span, span), Between(-span, span)});
        ring.push_back(ring.front());
        return ring;
    }

    Shape Any() {
        const std::int64_t scale = std::int64_t{1} << Between(2, 30);
        switch (Between(0, 5)) {
            case 0: return {Star(0, 0, scale / 4, scale, static_cast<int>(Between(3, 200)))};
            case 1: {  // with holes, perhaps touching or crossing the outer ring
                Shape s{Star(0, 0, scale / 2, scale, static_cast<int>(Between(3, 80)))};
                // A hole may reach about 0.8 of scale from the centre while the outer ring may
                // come in to half of it, hence the crossings. At scale 4, scale / 8 is 0, so hole
                // corners can fall together on the hole's centre.
                for (int h = static_cast<int>(Between(1, 3)); h > 0; --h)
                    s.push_back(Star(Between(-scale / 3, scale / 3), Between(-scale / 3, scale / 3), scale / 8,
                                     scale / 3, static_cast<int>(Between(3, 20))));
                return s;
            }
            case 2: {  // an archipelago
                // Centres lie up to 8 spans out and corners one span further. With 2^27 that is 9
                // * 2^27, about 1.21e9, which fits in 32 bits; 2^28 would give about 2.42e9 and
                // would not.
                const std::int64_t span = std::min(scale, std::int64_t{1} << 27);
                Shape s;
                for (int i = static_cast<int>(Between(2, 30)); i > 0; --i)
                    s.push_back(Star(Between(-span * 8, span * 8), Between(-span * 8, span * 8), span / 4, span,
                                     static_cast<int>(Between(3, 30))));
                return s;
            }
            case 3: return {Tangle(scale, static_cast<int>(Between(3, 40)))};
            case 4: {  // tiny: a few grid units, where the grid decides
                Shape s{Tangle(Between(1, 4), static_cast<int>(Between(3, 6)))};
                if (Between(0, 1)) s.push_back(Tangle(Between(1, 4), static_cast<int>(Between(3, 6))));
                return s;
            }
            default: {  // near the ends of the 32-bit grid
                // The centre is scale away from the limit and the radius at most scale - 1, so the
                // outermost coordinate is 2147483646 or its negative, never past the 32-bit range.
                const std::int64_t far = Between(0, 1) ? 2147483647 - scale : -2147483647 + scale;
                return {Star(far, -far, scale / 4, scale - 1, static_cast<int>(Between(3, 50)))};
            }
        }
    }

private:
    std::mt19937_64 rng_;
};

// One ring: a spine toothWidth high with teeth rising from it to length, gaps as wide as the
// teeth. It needs length above toothWidth. Comb(50, 10, 1000) has a spine 1000 long and 50 long
// parallel teeth, so many places compete with nearly equal clearance.
Shape Comb(int teeth, std::int64_t toothWidth, std::int64_t length) {
    Ring ring{{0, 0}};
    for (int t = 0; t < teeth; ++t) {
        const std::int64_t x = 2 * t * toothWidth;
        ring.push_back({x, length});
        ring.push_back({x + toothWidth, length});
        ring.push_back({x + toothWidth, toothWidth});
        ring.push_back({x + 2 * toothWidth, toothWidth});
    }
    ring.push_back({2 * teeth * toothWidth, 0});
    ring.push_back({0, 0});
    return {ring};
}

// Several of these have no strict interior grid point, such as the same ring twice, where every
// crossing is cancelled by its copy. They carry no expected answer; both searches just have to
// agree.
std::vector<std::pair<std::string, Shape>> AdversarialShapes() {
    const Ring square = Rectangle(0, 0, 1000, 1000);
    return {
        {"comb", Comb(50, 10, 1000)},
        {"spike into the square",
         {{{0, 0}, {0, 1000}, {500, 1000}, {500, 300}, {500, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}}},
        {"the same ring twice", {square, square}},
        {"bow tie", {{{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}, {0, 0}}}},
        {"lopsided bow tie", {{{0, 0}, {1000, 1000}, {1000, 0}, {0, 3000}, {0, 0}}}},
        {"two squares sharing an edge", {square, Rectangle(1000, 0, 2000, 1000)}},
        {"overlapping squares", {square, Rectangle(500, 500, 1500, 1500)}},
        {"a line there and back", {{{0, 0}, {1000, 1000}, {0, 0}}}},
        {"no interior grid point", {{{0, 0}, {1, 0}, {1000, 1}, {0, 0}}}},
        {"a thin diagonal sliver", {{{0, 0}, {1000000, 999990}, {1000000, 1000010}, {0, 0}}}},
        {"a single vertex", {{{5, 5}}}},
        {"collinear corners", {{{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {500, 1000}, {0, 1000}, {0, 0}}}},
        {"an open ring", {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}},
    };
}

void ExpectSameLabelBothWays(LabelFinder& finder, const Shape& shape) {
    Load(finder, shape);
    const std::optional<LabelPoint> fast = finder.Find();
    const std::optional<LabelPoint> plain = finder.FindByEveryEdge();
    ASSERT_EQ(fast.has_value(), plain.has_value());
    if (!fast) return;
    EXPECT_EQ(fast->x, plain->x);
    EXPECT_EQ(fast->y, plain->y);
    EXPECT_EQ(fast->clearance, plain->clearance);
    EXPECT_EQ(fast->stretchWidth, plain->stretchWidth);
    EXPECT_EQ(fast->xScale, plain->xScale);
    EXPECT_TRUE(StrictlyInsideShape(shape, fast->x, fast->y));
    // The circle's horizontal diameter, back on the grid, lies in the
    // stretch; each end of it is rounded to the grid.
    EXPECT_GE(static_cast<double>(fast->stretchWidth), 2 * fast->clearance / fast->xScale - 1);
    EXPECT_NEAR(fast->clearance, Clearance(shape, fast->x, fast->y, fast->xScale),
                1e-6 * std::max(1.0, fast->clearance));
}

TEST(LabelFinder, TheTreeAgreesWithEveryEdgeOnAdversarialShapes) {
    LabelFinder finder;
    for (const auto& [name, shape] : AdversarialShapes()) {
        SCOPED_TRACE(name);
        ExpectSameLabelBothWays(finder, shape);
    }
}

TEST(LabelFinder, TheTreeAgreesWithEveryEdgeOnRandomShapes) {
    LabelFinder finder;
    ShapeMaker maker(20261215);
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE("random shape " + std::to_string(i));
        ExpectSameLabelBothWays(finder, maker.Any());
        // A failed ASSERT in the helper leaves only the helper, so the loop has to stop itself.
        // Failed EXPECTs do not end it.
        if (HasFatalFailure()) return;
    }
}

// On the ground each piece is searched in a frame whose x step is shorter
// than its y step: the tree and the walk must still agree, point for point,
// and the point be strictly inside on the grid. The grid's ends lie at
// 80 degrees, where the frame squeezes x to a sixth.
TEST(LabelFinder, TheTreeAgreesWithEveryEdgeOnTheGround) {
    LabelFinder finder;
    finder.MeasureOnGround(2147483647.0 / 80);
    for (const auto& [name, shape] : AdversarialShapes()) {
        SCOPED_TRACE(name);
        ExpectSameLabelBothWays(finder, shape);
    }
    ShapeMaker maker(20270102);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE("random shape " + std::to_string(i));
        ExpectSameLabelBothWays(finder, maker.Any());
        if (HasFatalFailure()) return;
    }
}

// In a frame that halves x (60 degrees), a square of the grid is a
// rectangle twice as tall as wide: its circle's radius is half its frame
// width, a quarter of its side; and of two pieces of one area on the grid,
// the one nearer the equator is the larger on the ground.
TEST(LabelFinder, TheGroundFrameShortensLongitude) {
    LabelFinder finder;
    const double perDegree = 1000;  // grid units a degree
    finder.MeasureOnGround(perDegree);
    Load(finder, {Rectangle(0, 59500, 1000, 60500)});
    std::optional<LabelPoint> label = finder.Find();
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->xScale, 0.5, 1e-3);
    EXPECT_NEAR(label->clearance, 250, 1);
    EXPECT_EQ(label->x, 500);

    Load(finder, {Rectangle(0, 70000, 1000, 71000), Rectangle(2000, 10000, 3000, 11000)});
    label = finder.Find();
    ASSERT_TRUE(label);
    EXPECT_GT(label->x, 2000);
    finder.MeasureOnGround(0);
    label = finder.Find();
    ASSERT_TRUE(label);
    EXPECT_LT(label->x, 1000) << "on the grid, the earlier of two equal pieces";
    EXPECT_EQ(label->xScale, 1);
}

// The box search. Its reference distance is worked out its own way
// (testing::BoxMeetsSegment, Liang and Barsky's clipping), and s is found by
// halving the interval, in long double.
// The largest s for which the box of half-sides w s, h s around (x, y) meets no edge.
double BoxClearance(const Shape& shape, double w, double h, std::int64_t x, std::int64_t y) {
    long double lo = 0, hi = 1e10;
    auto meets = [&](long double s) {
        for (const Ring& ring : shape)
            for (std::size_t i = 0; i + 1 < ring.size(); ++i)
                if (testing::BoxMeetsSegment(
                        w * s, h * s, ring[i].x - static_cast<long double>(x), ring[i].y - static_cast<long double>(y),
                        ring[i + 1].x - static_cast<long double>(x), ring[i + 1].y - static_cast<long double>(y)))
                    return true;
        return false;
    };
    for (int k = 0; k < 200; ++k) {
        const long double mid = (lo + hi) / 2;
        (meets(mid) ? hi : lo) = mid;
    }
    return static_cast<double>(lo);
}

struct KnownBox {
    const char* name;
    Shape shape;
    double boxWidth, boxHeight;           // the largest 3:1 box in the largest piece
    std::int64_t minX, minY, maxX, maxY;  // where its centre must lie
};

std::vector<KnownBox> KnownBoxes() {
    // clang-format off
    return {
        {"rectangle", {Rectangle(0, 0, 30000, 2000)}, 6000, 2000, 3000, 990, 27000, 1010},
        {"square: as wide as it is", {Rectangle(0, 0, 9000, 9000)}, 9000, 3000, 4490, 1500, 4510, 7500},
        {"L: along the arm, not in the corner",
         {{{0, 0}, {0, 30000}, {3000, 30000}, {3000, 3000}, {30000, 3000}, {30000, 0}, {0, 0}}}, 9000, 3000, 4500, 1490, 25500, 1510},
        {"strip with a bulge: the circle's centre is in the bulge, the box stays in the strip",
         {{{0, 0}, {0, 2000}, {28000, 2000}, {28000, 10000}, {32000, 10000}, {32000, 2000}, {60000, 2000}, {60000, 0}, {0, 0}}},
         6000, 2000, 3000, 990, 57000, 1010},
        {"cross: along the bar through the middle",
         {{{12000, 0}, {12000, 12000}, {0, 12000}, {0, 18000}, {12000, 18000}, {12000, 30000}, {18000, 30000},
           {18000, 18000}, {30000, 18000}, {30000, 12000}, {18000, 12000}, {18000, 0}, {12000, 0}}},
         18000, 6000, 9000, 14990, 21000, 15010},
        {"ring with a hole: in a band, the hole a wall",
         {Rectangle(0, 0, 30000, 30000), Rectangle(6000, 6000, 24000, 24000)}, 18000, 6000, 9000, 2990, 21000, 27010},
        {"comb: along the spine, not in a tooth", Comb(5, 3000, 20000), 9000, 3000, 4500, 1490, 22500, 1510},
        {"island group: the largest island, though the squarer one holds a larger box",
         {Rectangle(0, 0, 60000, 3000), Rectangle(70000, 0, 83000, 13000)}, 9000, 3000, 4500, 1490, 55500, 1510},
        {"island group with an islet drawn twice: still the largest island, not the region whole",
         {Rectangle(0, 0, 60000, 3000), Rectangle(70000, 0, 83000, 13000), Rectangle(90000, 0, 91000, 1000),
          Rectangle(90000, 0, 91000, 1000)}, 9000, 3000, 4500, 1490, 55500, 1510},
    };
    // clang-format on
}

TEST(LabelFinderBox, FindsTheLargestBoxOfTheLabelsShapeInTheLargestPiece) {
    LabelFinder finder;
    for (const KnownBox& c : KnownBoxes()) {
        SCOPED_TRACE(c.name);
        Load(finder, c.shape);
        const std::optional<LabelPoint> box = finder.FindBox({3, 1});
        ASSERT_TRUE(box);
        EXPECT_TRUE(StrictlyInsideShape(c.shape, box->x, box->y));
        // Past either end of a ridge, by as much as the tolerance lets the box shrink.
        const auto slack = static_cast<std::int64_t>(c.boxWidth / 1024);
        EXPECT_GE(box->x, c.minX - slack);
        EXPECT_LE(box->x, c.maxX + slack);
        EXPECT_GE(box->y, c.minY);
        EXPECT_LE(box->y, c.maxY);
        // Its shape, and its size within 1/1024 of the largest, never above it.
        EXPECT_DOUBLE_EQ(box->boxWidth, 3 * box->boxHeight);
        EXPECT_GE(box->boxWidth, c.boxWidth * (1 - 1.0 / 1024) - 1);
        EXPECT_LE(box->boxWidth, c.boxWidth + 1e-6);
        EXPECT_NEAR(box->boxHeight / 2, BoxClearance(c.shape, 3, 1, box->x, box->y), 1e-6 * c.boxHeight);
    }
}

TEST(LabelFinderBox, TheShapeOfTheBoxDecidesWhereItGoes) {
    // The strip with the bulge: a box as tall as wide goes where the circle
    // does, into the bulge, and a box taller than wide still more so.
    const Shape bulge{{{0, 0},
                       {0, 2000},
                       {28000, 2000},
                       {28000, 10000},
                       {32000, 10000},
                       {32000, 2000},
                       {60000, 2000},
                       {60000, 0},
                       {0, 0}}};
    LabelFinder finder;
    Load(finder, bulge);
    const std::optional<LabelPoint> circle = finder.Find();
    ASSERT_TRUE(circle);
    EXPECT_GT(circle->y, 2000);
    // clang-format off
    const struct { LabelBox box; bool inTheBulge; double width; } cases[] = {
        {{3, 1}, false, 6000},
        {{1, 1}, true, 4000},
        {{1, 3}, true, 10000.0 / 3},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.width) + ":" + std::to_string(c.box.height));
        const std::optional<LabelPoint> box = finder.FindBox(c.box);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->y > 2000 || (box->x > 28000 && box->x < 32000 && box->boxHeight > 2000), c.inTheBulge);
        EXPECT_GE(box->boxWidth, c.width * (1 - 1.0 / 1024) - 1);
        EXPECT_LE(box->boxWidth, c.width + 1e-6);
        EXPECT_NEAR(box->boxWidth / box->boxHeight, c.box.width / c.box.height, 1e-12);
    }
}

TEST(LabelFinderBox, NoGridPointOfAFineSweepHoldsAMuchLargerBox) {
    // Every hundredth of the shape's box, on both axes: the box found is
    // within the search's tolerance of the best of them.
    const std::vector<std::pair<std::string, Shape>> shapes = {
        {"triangle", {{{0, 0}, {2000, 3000}, {4000, 0}, {0, 0}}}},
        {"star", {ShapeMaker(7).Star(0, 0, 800, 2000, 9)}},
        {"ring with an off-centre hole", {Rectangle(0, 0, 3000, 2000), Rectangle(500, 400, 1500, 1200)}},
    };
    LabelFinder finder;
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        Load(finder, shape);
        const std::optional<LabelPoint> box = finder.FindBox({5, 2});
        ASSERT_TRUE(box);
        std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
        for (const Ring& ring : shape)
            for (const P& p : ring) {
                minX = std::min(minX, p.x), minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
            }
        double best = 0;
        for (int i = 1; i < 100; ++i)
            for (int j = 1; j < 100; ++j) {
                const std::int64_t x = minX + (maxX - minX) * i / 100;
                const std::int64_t y = minY + (maxY - minY) * j / 100;
                if (StrictlyInsideShape(shape, x, y)) best = std::max(best, BoxClearance(shape, 2.5, 1, x, y));
            }
        EXPECT_GE(box->boxHeight / 2, best * (1 - 1.0 / 1024) - 0.5);
        EXPECT_NEAR(box->boxHeight / 2, BoxClearance(shape, 2.5, 1, box->x, box->y), 1e-6 * box->boxHeight);
    }
}

void ExpectSameBoxBothWays(LabelFinder& finder, const Shape& shape, LabelBox aspect, bool onTheGround = false) {
    Load(finder, shape);
    const std::optional<LabelPoint> fast = finder.FindBox(aspect);
    const std::optional<LabelPoint> plain = finder.FindBoxByEveryEdge(aspect);
    ASSERT_EQ(fast.has_value(), plain.has_value());
    if (!fast) return;
    EXPECT_EQ(fast->x, plain->x);
    EXPECT_EQ(fast->y, plain->y);
    EXPECT_EQ(fast->clearance, plain->clearance);
    EXPECT_EQ(fast->boxWidth, plain->boxWidth);
    EXPECT_EQ(fast->stretchWidth, plain->stretchWidth);
    EXPECT_EQ(fast->xScale, plain->xScale);
    EXPECT_TRUE(StrictlyInsideShape(shape, fast->x, fast->y));
    // The reference measure below is the plane's.
    if (onTheGround) return;
    const double unit = std::min(aspect.width, aspect.height);
    EXPECT_NEAR(fast->boxHeight / 2,
                BoxClearance(shape, aspect.width / unit, aspect.height / unit, fast->x, fast->y) * aspect.height / unit,
                1e-6 * std::max(1.0, fast->boxHeight));
}

// The box in the ground frame of each piece, as the circle is searched
// there: the tree and the walk agree, and the point is inside on the grid.
TEST(LabelFinderBox, TheTreeAgreesWithEveryEdgeOnTheGround) {
    LabelFinder finder;
    finder.MeasureOnGround(2147483647.0 / 80);
    for (const auto& [name, shape] : AdversarialShapes()) {
        SCOPED_TRACE(name);
        ExpectSameBoxBothWays(finder, shape, {3, 1}, true);
    }
    ShapeMaker maker(20270103);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("random shape " + std::to_string(i));
        ExpectSameBoxBothWays(finder, maker.Any(), {1, 4}, true);
        if (HasFatalFailure()) return;
    }
}

TEST(LabelFinderBox, TheTreeAgreesWithEveryEdgeOnAdversarialAndRandomShapes) {
    LabelFinder finder;
    for (const LabelBox aspect : {LabelBox{3, 1}, LabelBox{1, 4}}) {
        for (const auto& [name, shape] : AdversarialShapes()) {
            SCOPED_TRACE(name);
            ExpectSameBoxBothWays(finder, shape, aspect);
        }
        ShapeMaker maker(20270102);
        for (int i = 0; i < 1000; ++i) {
            SCOPED_TRACE("random shape " + std::to_string(i));
            ExpectSameBoxBothWays(finder, maker.Any(), aspect);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(LabelFinder, TheMiddleOfAStretchOfBestPoints) {
    // Along a ridge of equal distances every point is as good as the
    // tolerance tells: the middle of them, not an end, for the circle and
    // the box alike. The strip has a small step at one end, whose corner is
    // a hair better than the ridge.
    const std::int64_t u = 1000000;
    const Shape rectangle{Rectangle(0, 0, 10 * u, 2 * u)};
    const Shape stepped{{{0, 0}, {0, 5 * u / 2}, {u, 5 * u / 2}, {u, 2 * u}, {10 * u, 2 * u}, {10 * u, 0}, {0, 0}}};
    const Shape cross = KnownBoxes()[4].shape;
    // clang-format off
    const struct {
        const char* name;
        const Shape& shape;
        bool box;
        double x, y, within;
    } cases[] = {
        {"rectangle, circle",     rectangle, false, 5.0 * u, 1.0 * u, 0.01 * u},
        {"rectangle, box",        rectangle, true,  5.0 * u, 1.0 * u, 0.01 * u},
        {"stepped strip, circle", stepped,   false, 5.0 * u, 1.0 * u, 0.05 * u},
        {"stepped strip, box",    stepped,   true,  5.0 * u, 1.0 * u, 0.05 * u},
        {"cross, box",            cross,     true,  15000,   15000,   150},
    };
    // clang-format on
    LabelFinder finder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(finder, c.shape);
        const std::optional<LabelPoint> point = c.box ? finder.FindBox({3, 1}) : finder.Find();
        ASSERT_TRUE(point);
        EXPECT_NEAR(point->x, c.x, c.within);
        EXPECT_NEAR(point->y, c.y, c.within);
        const std::optional<LabelPoint> plain = c.box ? finder.FindBoxByEveryEdge({3, 1}) : finder.FindByEveryEdge();
        ASSERT_TRUE(plain);
        EXPECT_EQ(point->x, plain->x);
        EXPECT_EQ(point->y, plain->y);
    }
}

}  // namespace
}  // namespace kernmark
