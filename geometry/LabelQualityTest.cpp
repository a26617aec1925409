// The label point against GEOS's maximum inscribed circle of the shape's
// largest piece, on shapes named for what makes them hard: the point must
// be strictly inside that piece, and its circle at least 0.99 of GEOS's.
// The box placement's box, drawn as a polygon, must lie within that piece
// by GEOS, and touch its boundary (it is the largest at its point).

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/LabelFinder.h"
#include "testsupport/InsideOnGrid.h"

namespace kernmark {
namespace {

using P = testing::GridVertex;
using Ring = testing::GridRing;  // closed: the last vertex repeats the first
using Rings = std::vector<Ring>;

struct NamedShape {
    std::string name;
    Rings rings;
    // The largest piece: an outer ring and its holes, as indexes into rings.
    std::vector<std::size_t> largestPiece;
};

Ring Closed(Ring ring) {
    ring.push_back(ring.front());
    return ring;
}

Ring Circle(double cx, double cy, double r, int corners, bool clockwise) {
    Ring ring;
    for (int i = 0; i < corners; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / corners;
        ring.push_back({std::llround(cx + r * std::cos(a)), std::llround(cy + r * std::sin(a))});
    }
    return Closed(ring);
}

// A crescent: the outer circle's arc, then the inner circle's back, cut
// where they cross.
Ring Crescent() {
    const double R = 1e6, r = 0.9e6, offset = 0.35e6;
    Ring ring;
    // Where |p| = R and |p - (offset, 0)| = r meet.
    const double cx = (R * R - r * r + offset * offset) / (2 * offset);
    const double meet = std::atan2(std::sqrt(R * R - cx * cx), cx);
    for (int i = 0; i <= 400; ++i) {
        const double a = meet + (2 * std::numbers::pi - 2 * meet) * i / 400;
        ring.push_back({std::llround(R * std::cos(a)), std::llround(R * std::sin(a))});
    }
    const double innerMeet = std::atan2(std::sqrt(R * R - cx * cx), cx - offset);
    for (int i = 1; i < 400; ++i) {
        const double a = -innerMeet + 2 * innerMeet * i / 400;
        ring.push_back({std::llround(offset + r * std::cos(a)), std::llround(r * std::sin(a))});
    }
    return Closed(ring);
}

Ring Comb(int teeth, std::int64_t width, std::int64_t length) {
    Ring ring{{0, 0}};
    for (int t = 0; t < teeth; ++t) {
        const std::int64_t x = 2 * t * width;
        ring.insert(ring.end(), {{x, length}, {x + width, length}, {x + width, width}, {x + 2 * width, width}});
    }
    ring.push_back({2 * teeth * width, 0});
    return Closed(ring);
}

// A band of constant width winding three times around the centre.
Ring Spiral() {
    Ring outer;
    Ring inner;
    const int steps = 600;
    for (int i = 0; i <= steps; ++i) {
        const double a = 6 * std::numbers::pi * i / steps;
        const double r = 2e5 + 1e5 * a;
        outer.push_back({std::llround((r + 6e4) * std::cos(a)), std::llround((r + 6e4) * std::sin(a))});
        inner.push_back({std::llround(r * std::cos(a)), std::llround(r * std::sin(a))});
    }
    Ring ring(outer.begin(), outer.end());
    ring.insert(ring.end(), inner.rbegin(), inner.rend());
    return Closed(ring);
}

// Many small islands around one mainland, as a country's outline comes.
Rings Archipelago(int islands, std::int64_t mainland) {
    Rings rings;
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1p-53;
    };
    for (int i = 0; i < islands; ++i) {
        // Islands ring the mainland and never touch it.
        const double a = 2 * std::numbers::pi * next();
        const double d = 1.6 * static_cast<double>(mainland) + 4 * static_cast<double>(mainland) * next();
        rings.push_back(Circle(d * std::cos(a), d * std::sin(a), 2e3 + 3e4 * next(), 5 + static_cast<int>(12 * next()),
                               i % 2 == 0));
    }
    // A rough mainland: a star of 2000 corners, listed among the islands.
    Ring land;
    for (int i = 0; i < 2000; ++i) {
        const double a = -2 * std::numbers::pi * i / 2000;
        const double r = static_cast<double>(mainland) * (0.8 + 0.2 * next());
        land.push_back({std::llround(r * std::cos(a)), std::llround(r * std::sin(a))});
    }
    rings.insert(rings.begin() + islands / 2, Closed(land));
    return rings;
}

std::vector<NamedShape> Shapes() {
    std::vector<NamedShape> shapes;
    shapes.push_back({"crescent", {Crescent()}, {0}});
    shapes.push_back({"comb", {Comb(40, 20000, 600000)}, {0}});
    shapes.push_back({"ring with a hole near its centre",
                      {Circle(0, 0, 1e6, 200, true), Circle(1e5, 5e4, 2.5e5, 60, false)},
                      {0, 1}});
    {
        Rings rings{Circle(0, 0, 2e5, 40, true), Circle(5e6, 0, 1.5e6, 300, true)};
        for (int i = 0; i < 30; ++i) rings.push_back(Circle(-3e6 + 2e5 * i, 3e6, 8e4, 12, true));
        shapes.push_back({"archipelago with one big island", rings, {1}});
    }
    shapes.push_back({"country-like outline, thousands of islands", Archipelago(3000, 1000000), {1500}});
    shapes.push_back({"spiral", {Spiral()}, {0}});
    shapes.push_back({"thin diagonal sliver", {Closed({{0, 0}, {30000000, 29990000}, {29990000, 30000000}})}, {0}});
    return shapes;
}

// Strictly inside those of the rings, by the tests' own even-odd judge,
// which shares no code with the finder.
bool StrictlyInsideRings(const Rings& rings, const std::vector<std::size_t>& which, std::int64_t x, std::int64_t y) {
    Rings chosen;
    for (const std::size_t r : which) chosen.push_back(rings[r]);
    return testing::InsideOnGrid(chosen, {x, y});
}

class Geos {
public:
    Geos() : ctx_(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(ctx_); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    // The radius of GEOS's maximum inscribed circle of the piece, at the tolerance given.
    // Whether the rectangle of centre (x, y) and half-sides hw, hh lies within the piece.
    bool BoxWithin(const Rings& rings, const std::vector<std::size_t>& piece, double x, double y, double hw,
                   double hh) {
        std::vector<GEOSGeometry*> holes;
        for (std::size_t k = 1; k < piece.size(); ++k) holes.push_back(LinearRing(rings[piece[k]]));
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx_, LinearRing(rings[piece[0]]), holes.data(),
                                                         static_cast<unsigned>(holes.size()));
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, 5, 2);
        const double corners[5][2] = {
            {x - hw, y - hh}, {x + hw, y - hh}, {x + hw, y + hh}, {x - hw, y + hh}, {x - hw, y - hh}};
        for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(ctx_, seq, i, corners[i][0], corners[i][1]);
        GEOSGeometry* box = GEOSGeom_createPolygon_r(ctx_, GEOSGeom_createLinearRing_r(ctx_, seq), nullptr, 0);
        const bool within = GEOSWithin_r(ctx_, box, polygon) == 1;
        GEOSGeom_destroy_r(ctx_, box);
        GEOSGeom_destroy_r(ctx_, polygon);
        return within;
    }

    double InscribedRadius(const Rings& rings, const std::vector<std::size_t>& piece, double tolerance) {
        std::vector<GEOSGeometry*> holes;
        for (std::size_t k = 1; k < piece.size(); ++k) holes.push_back(LinearRing(rings[piece[k]]));
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx_, LinearRing(rings[piece[0]]), holes.data(),
                                                         static_cast<unsigned>(holes.size()));
        GEOSGeometry* line = GEOSMaximumInscribedCircle_r(ctx_, polygon, tolerance);
        double length = 0;
        GEOSGeomGetLength_r(ctx_, line, &length);
        GEOSGeom_destroy_r(ctx_, line);
        GEOSGeom_destroy_r(ctx_, polygon);
        return length;
    }

private:
    GEOSGeometry* LinearRing(const Ring& ring) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx_, static_cast<unsigned>(ring.size()), 2);
        for (std::size_t i = 0; i < ring.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx_, seq, static_cast<unsigned>(i), static_cast<double>(ring[i].x),
                                 static_cast<double>(ring[i].y));
        return GEOSGeom_createLinearRing_r(ctx_, seq);
    }

    GEOSContextHandle_t ctx_;
};

TEST(LabelQuality, AtLeastNinetyNineHundredthsOfGeosCircleInTheLargestPiece) {
    Geos geos;
    LabelFinder finder;
    for (const NamedShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        RingSet& rings = finder.Rings();
        rings.Clear();
        for (const Ring& ring : shape.rings) {
            for (const P& p : ring) rings.AddVertex(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
            rings.EndRing();
        }
        const std::optional<LabelPoint> label = finder.Find();
        ASSERT_TRUE(label);
        std::vector<std::size_t> every(shape.rings.size());
        for (std::size_t r = 0; r < every.size(); ++r) every[r] = r;
        EXPECT_TRUE(StrictlyInsideRings(shape.rings, every, label->x, label->y));
        EXPECT_TRUE(StrictlyInsideRings(shape.rings, shape.largestPiece, label->x, label->y));
        // GEOS's radius is within its tolerance of the true one: a ten-thousandth of ours.
        const double q = label->clearance /
                         geos.InscribedRadius(shape.rings, shape.largestPiece, label->clearance * 1e-4);
        EXPECT_GE(q, 0.99);
        EXPECT_LE(q, 1.0 + 1e-6);
    }
}

TEST(LabelQuality, EveryBoxLiesWithinTheLargestPieceAndTouchesItsBoundary) {
    Geos geos;
    LabelFinder finder;
    for (const NamedShape& shape : Shapes()) {
        for (const LabelBox aspect : {LabelBox{3, 1}, LabelBox{1, 2}}) {
            SCOPED_TRACE(shape.name + ", " + std::to_string(aspect.width) + ":" + std::to_string(aspect.height));
            RingSet& rings = finder.Rings();
            rings.Clear();
            for (const Ring& ring : shape.rings) {
                for (const P& p : ring) rings.AddVertex(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
                rings.EndRing();
            }
            const std::optional<LabelPoint> box = finder.FindBox(aspect);
            ASSERT_TRUE(box);
            EXPECT_TRUE(StrictlyInsideRings(shape.rings, shape.largestPiece, box->x, box->y));
            const auto x = static_cast<double>(box->x), y = static_cast<double>(box->y);
            const double hw = box->boxWidth / 2, hh = box->boxHeight / 2;
            // The box itself, a hair smaller for the rounding of its sides;
            // a hundredth larger, it no longer fits: it is the largest there.
            EXPECT_TRUE(geos.BoxWithin(shape.rings, shape.largestPiece, x, y, hw * (1 - 1e-9), hh * (1 - 1e-9)));
            EXPECT_FALSE(geos.BoxWithin(shape.rings, shape.largestPiece, x, y, hw * 1.01, hh * 1.01));
        }
    }
}

}  // namespace
}  // namespace kernmark
