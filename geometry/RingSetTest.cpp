/*
 * Checks RingSet in two ways. The first test builds each case twice, once through AddVertex and
 * EndRing and once through AddRing, and demands exactly equal results, so that the two ways of
 * filling a set cannot drift apart. The second fills one set and compares it with numbers worked
 * out by hand, before, during and after an x scale of 0.5. Both call Clear before the first ring,
 * and then ask for rings by index and for vertices by their position across all rings.
 */
#include "geometry/RingSet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kernmark {
namespace {

using Ring = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct RingsCase {
    std::string name;
    std::vector<Ring> rings;
    // Rings left in the set, not rings given: a ring of one distinct point leaves none, so the
    // single vertex followed by a square counts 1.
    int ringCount;
    // Counts the closing vertex. The seven points of the repeats case hold four distinct corners,
    // and closing the ring makes 5.
    std::size_t vertexCount;
};

// AddRing must build what a vertex at a time builds: the same vertices
// (repeats dropped, each ring closed), areas, boxes, centroids and edges.
TEST(RingSet, AWholeRingAtOnceIsTheSameAsVertexByVertex) {
    // clang-format off
    const std::vector<RingsCase> cases = {
        {"a triangle, not closed",          {{{0, 0}, {4, 0}, {0, 3}}}, 1, 4},
        {"a triangle, closed",              {{{0, 0}, {4, 0}, {0, 3}, {0, 0}}}, 1, 4},
        {"repeats first, inside and last",  {{{5, 5}, {5, 5}, {9, 5}, {9, 5}, {9, 9}, {5, 9}, {5, 9}}}, 1, 5},
        {"a single vertex, then a square",  {{{7, 7}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 1, 5},
        {"one point repeated",              {{{3, 3}, {3, 3}, {3, 3}}}, 0, 0},
        {"far from the origin, negative",   {{{-2000000000, 2000000000}, {2000000000, 2000000000},
                                              {2000000000, -2000000000}}, {{1, 1}, {2, 1}, {1, 2}}}, 2, 8},
    };
    // clang-format on
    for (const RingsCase& c : cases) {
        RingSet one, whole;
        one.Clear();
        whole.Clear();
        for (const Ring& ring : c.rings) {
            for (const auto& [x, y] : ring) one.AddVertex(x, y);
            one.EndRing();
            // AddRing takes a count and a function giving vertex j, so repeats and an open end
            // reach it just as they reach AddVertex above.
            whole.AddRing(ring.size(), [&](std::size_t j) { return ring[j]; });
        }
        // The counts bound the loops below, so a mismatch has to end the test here, before a set
        // is indexed past its end.
        ASSERT_EQ(whole.RingCount(), c.ringCount) << c.name;
        ASSERT_EQ(one.RingCount(), c.ringCount) << c.name;
        ASSERT_EQ(whole.VertexCount(), c.vertexCount) << c.name;
        ASSERT_EQ(one.VertexCount(), c.vertexCount) << c.name;
        // Centroids are relative to the origin, so equal centroids mean the same place only when
        // the origins agree too.
        EXPECT_EQ(whole.OriginX(), one.OriginX()) << c.name;
        EXPECT_EQ(whole.OriginY(), one.OriginY()) << c.name;
        for (std::size_t i = 0; i < c.vertexCount; ++i) {
            EXPECT_EQ(whole.X()[i], one.X()[i]) << c.name << ", vertex " << i;
            EXPECT_EQ(whole.Y()[i], one.Y()[i]) << c.name << ", vertex " << i;
        }
        for (int r = 0; r < c.ringCount; ++r) {
            EXPECT_EQ(whole.Begin(r), one.Begin(r)) << c.name;
            EXPECT_EQ(whole.End(r), one.End(r)) << c.name;
            EXPECT_TRUE(whole.TwiceSignedArea(r) == one.TwiceSignedArea(r)) << c.name;
            EXPECT_EQ(whole.Bounds(r).minX, one.Bounds(r).minX) << c.name;
            EXPECT_EQ(whole.Bounds(r).maxY, one.Bounds(r).maxY) << c.name;
            double wx, wy, ox, oy;
            EXPECT_EQ(whole.Centroid(r, wx, wy), one.Centroid(r, ox, oy)) << c.name;
            EXPECT_EQ(wx, ox) << c.name;
            EXPECT_EQ(wy, oy) << c.name;
            // An edge starts at each vertex but the closing one: a closed triangle has four
            // vertices and three edges. The index runs on across rings, so it starts at Begin(r),
            // not at 0.
            for (std::uint32_t i = one.Begin(r); i + 1 < one.End(r); ++i) {
                const RingSet::Edge a = whole.EdgeFrom(i), b = one.EdgeFrom(i);
                EXPECT_EQ(a.dx, b.dx) << c.name;
                EXPECT_EQ(a.dy, b.dy) << c.name;
                // Compared without a tolerance: both ways must end in the same double, not merely
                // a close one.
                EXPECT_EQ(a.inverse, b.inverse) << c.name;
            }
        }
    }
}

// The facts of a ring against values worked out by hand, in the grid and
// in a frame: the area stays the grid's, exact beyond 64 bits; the box,
// the centroid and the edges follow x into the frame and back.
TEST(RingSet, TheFactsOfARingOnTheGridAndInAFrame) {
    RingSet rings;
    rings.Clear();
    // Each coordinate fits 32 bits, but the side of 4e9 does not, so differences must be taken in
    // a wider type. Being added first, this ring also sets the origin for the triangle.
    const Ring big = {
        {-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}};
    rings.AddRing(big.size(), [&](std::size_t j) { return big[j]; });
    const Ring triangle = {{0, 0}, {6, 0}, {0, 3}};
    rings.AddRing(triangle.size(), [&](std::size_t j) { return triangle[j]; });
    // 2 * (4e9)^2 does not fit 64 bits.
    EXPECT_TRUE(rings.TwiceSignedArea(0) == static_cast<__int128>(32) * 1000000000000000000);
    // Twice the area of a right triangle with legs 6 and 3, positive for this counterclockwise
    // order.
    EXPECT_TRUE(rings.TwiceSignedArea(1) == 18);
    double cx, cy;
    ASSERT_TRUE(rings.Centroid(1, cx, cy));
    // Relative to the origin, the first vertex added: (-2e9, -2e9).
    EXPECT_DOUBLE_EQ(cx, 2e9 + 2);
    // The mean of the corners is (2, 1) on the grid; taking away the origin's -2e9 adds 2e9 to
    // each coordinate.
    EXPECT_DOUBLE_EQ(cy, 2e9 + 1);
    // The edge from (0, 0) to (6, 0). Begin(1) is needed because the closed square's vertices come
    // first.
    const RingSet::Edge e = rings.EdgeFrom(rings.Begin(1));
    EXPECT_EQ(e.dx, 6);
    EXPECT_EQ(e.dy, 0);
    // The inverse is one over the squared length, 6 * 6 + 0 * 0.
    EXPECT_EQ(e.inverse, 1.0 / 36);

    // Halving x turns the box width and dx from 6 into 3 and the inverse into 1 / (3 * 3), while
    // the area stays 18 and GridX still spans 6.
    rings.SetXScale(0.5);
    EXPECT_TRUE(rings.TwiceSignedArea(1) == 18);
    EXPECT_EQ(rings.Bounds(1).maxX - rings.Bounds(1).minX, 3);
    EXPECT_EQ(rings.EdgeFrom(rings.Begin(1)).dx, 3);
    EXPECT_EQ(rings.EdgeFrom(rings.Begin(1)).inverse, 1.0 / 9);
    EXPECT_EQ(rings.GridX()[rings.Begin(1) + 1] - rings.GridX()[rings.Begin(1)], 6);
    // The scale applies to the grid, not to the previous frame: 1 brings back 6 and 1 / 36, where
    // a cumulative scale would leave 3 and 1 / 9.
    rings.SetXScale(1);
    EXPECT_EQ(rings.EdgeFrom(rings.Begin(1)).dx, 6);
    EXPECT_EQ(rings.EdgeFrom(rings.Begin(1)).inverse, 1.0 / 36);
}

}  // namespace
}  // namespace kernmark
