#include "input/ShapeParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kernmark {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

// The parts the vertex walk meets, written out by hand: a start is met only
// ahead of the last one met and inside the shape, and the first that is
// not ends the counting.
TEST(PartRanges, PartsAreTheStartsMetInAscendingOrder) {
    struct Case {
        const char* name;
        int vertices;
        std::vector<int> starts;
        Ranges ranges;
        int counter;
        bool firstAtStart;
    };
    // clang-format off
    const Case cases[] = {
        {"one part",                    5, {0},          {{0, 5}},                 1, false},
        {"no declared part",            4, {},           {{0, 4}},                 1, false},
        {"two parts",                   8, {0, 4},       {{0, 4}, {4, 8}},         2, false},
        {"vertex 0 declared again",     8, {0, 0, 4},    {{0, 4}, {4, 8}},         3, true},
        {"a repeated start stops",      9, {0, 3, 3, 6}, {{0, 3}, {3, 9}},         2, false},
        {"a start out of order stops",  9, {0, 6, 3},    {{0, 6}, {6, 9}},         2, false},
        {"a start past the end stops",  6, {0, 3, 6, 4}, {{0, 3}, {3, 6}},         2, false},
        {"a negative start stops",      6, {0, -1, 3},   {{0, 6}},                 1, false},
        {"the last vertex a part",      6, {0, 5},       {{0, 5}, {5, 6}},         2, false},
        {"no vertices",                 0, {0, 0},       {},                       1, false},
        {"three parts",                12, {0, 4, 8},    {{0, 4}, {4, 8}, {8, 12}}, 3, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<double> xy(static_cast<std::size_t>(c.vertices), 0.0);
        const ShapeView view{c.vertices, static_cast<int>(c.starts.size()),
                             c.starts.empty() ? nullptr : c.starts.data(), xy.data(), xy.data()};
        PartRanges parts;
        parts.Find(view);
        EXPECT_EQ(parts.Ranges(), c.ranges) << c.name;
        EXPECT_EQ(parts.Counter(), c.counter) << c.name;
        EXPECT_EQ(parts.FirstAtPartStart(), c.firstAtStart) << c.name;
    }
}

}  // namespace
}  // namespace kernmark
