#include "geometry/ExactPredicates.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kernmark {
namespace {

constexpr std::int64_t kBig = (std::int64_t{1} << 31) - 1;

struct OrientationCase {
    const char* name;
    GridEdge edge;
    std::int64_t px, py;
    int expected;
};

TEST(ExactPredicates, OrientationIsExactAtTheGridsLimits) {
    // The last two lie one unit off a line across the whole 32-bit grid:
    // the products are near 2^64, where a double's rounding would call them
    // collinear (or either side).
    // clang-format off
    const OrientationCase cases[] = {
        {"left",                   {0, 0, 10, 0}, 5, 1, 1},
        {"right",                  {0, 0, 10, 0}, 5, -1, -1},
        {"on the line, past b",    {0, 0, 10, 0}, 20, 0, 0},
        {"on a long diagonal",     {-kBig, -kBig, kBig, kBig}, 12345, 12345, 0},
        {"a unit above it",        {-kBig, -kBig + 1, kBig, kBig}, kBig - 1, kBig, 1},
        {"a unit below it",        {-kBig, -kBig + 1, kBig, kBig}, kBig, kBig - 1, -1},
    };
    // clang-format on
    for (const OrientationCase& c : cases) EXPECT_EQ(Orientation(c.edge, c.px, c.py), c.expected) << c.name;
}

struct PointCase {
    const char* name;
    GridEdge edge;
    std::int64_t px, py;
    bool onEdge, crossesRayRight;
};

TEST(ExactPredicates, OnEdgeAndTheRayCountAtEndsAndVertices) {
    // clang-format off
    const PointCase cases[] = {
        {"an end",                         {0, 0, 10, 10}, 0, 0, true, false},
        {"the other end",                  {0, 0, 10, 10}, 10, 10, true, false},
        {"inside the edge",                {0, 0, 10, 10}, 3, 3, true, false},
        {"on its line, beyond it",         {0, 0, 10, 10}, 11, 11, false, false},
        {"left of a rising edge",          {0, 0, 10, 10}, 2, 5, false, true},
        {"right of a rising edge",         {0, 0, 10, 10}, 8, 5, false, false},
        {"left of a falling edge",         {10, 10, 0, 0}, 2, 5, false, true},
        {"level with its lower end",       {0, 0, 10, 10}, -5, 0, false, true},
        {"level with its upper end",       {0, 0, 10, 10}, -5, 10, false, false},
        {"level with a horizontal edge",   {0, 5, 10, 5}, -5, 5, false, false},
        {"a vertical edge, right of p",    {4, -1, 4, 1}, 3, 0, false, true},
        {"a vertical edge, left of p",     {4, -1, 4, 1}, 5, 0, false, false},
        {"on a vertical edge",             {4, -1, 4, 1}, 4, 0, true, false},
    };
    // clang-format on
    for (const PointCase& c : cases) {
        EXPECT_EQ(OnEdge(c.edge, c.px, c.py), c.onEdge) << c.name;
        if (!c.onEdge) {
            EXPECT_EQ(CrossesRayRight(c.edge, c.px, c.py), c.crossesRayRight) << c.name;
        }
    }
}

TEST(ExactPredicates, ARayThroughAVertexCountsAPassingPathOnceAndATouchingOneNever) {
    // A path through (5, 5) from below to above crosses once; one that comes
    // up to (5, 5) and goes back down (a peak), or comes down and goes back
    // up (a valley), crosses twice or not at all.
    auto count = [](GridEdge a, GridEdge b) {
        return static_cast<int>(CrossesRayRight(a, 0, 5)) + static_cast<int>(CrossesRayRight(b, 0, 5));
    };
    EXPECT_EQ(count({5, 0, 5, 5}, {5, 5, 5, 10}), 1);
    EXPECT_EQ(count({4, 0, 5, 5}, {5, 5, 6, 0}) % 2, 0);
    EXPECT_EQ(count({4, 10, 5, 5}, {5, 5, 6, 10}) % 2, 0);
}

}  // namespace
}  // namespace kernmark
