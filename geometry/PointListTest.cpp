/*
 * Checks the scan-line search on small hand-made paths whose crossings can be counted by eye, then
 * at the edges of the capacity and integer ranges. One table of scans runs under both sets of
 * limits and must give equal results. The point lists and span widths are globals shared by all
 * tests, so each test loads its own path first, and span widths are preset where a stale value
 * could pass for a result.
 */
#include "geometry/PointList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

using Path = std::vector<std::pair<std::int32_t, std::int32_t>>;

void Load(const Path& path) {
    ClearPoints();
    std::int32_t n = 0;
    for (auto [x, y] : path) AddPoint(x, y, n);
}

using testing::ErrorOf;

// Stands for an X the scan left alone; no case has a span whose middle is this value.
constexpr std::int32_t kUntouched = 123456;

const Path kSquare = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};

// A failed scan may still move X: found needs an even number of crossings and a positive width,
// while X is set at the first pair. A spanWidth of -1 means that no pair was formed, and 0 that
// both crossings of the widest pair coincide.
struct ScanCase {
    const char* name;
    Path path;
    std::int32_t line;
    bool found;
    std::int32_t x;  // kUntouched: X must not change
    std::int32_t spanWidth;
};

// The two step cases show that direction matters for a run along the line. One way the run is
// entered at x = 1000, giving the span 0 to 1000 and the middle 500; the other way it is entered
// at 500, giving 0 to 500 and 250.
const std::vector<ScanCase>& ScanCases() {
    static const std::vector<ScanCase> cases = {
        {"square", kSquare, 500, true, 500, 1000},
        {"square bottom edge", kSquare, 0, false, kUntouched, -1},
        {"square top edge", kSquare, 1000, false, kUntouched, -1},
        {"U, equal arms: left wins",
         {{0, 0}, {1000, 0}, {1000, 1000}, {700, 1000}, {700, 300}, {300, 300}, {300, 1000}, {0, 1000}, {0, 0}},
         500, true, 150, 300},
        {"U, wider right arm",
         {{0, 0}, {1000, 0}, {1000, 1000}, {500, 1000}, {500, 300}, {200, 300}, {200, 1000}, {0, 1000}, {0, 0}},
         500, true, 750, 500},
        {"diamond: both on-line vertices cross", {{500, 0}, {1000, 500}, {500, 1000}, {0, 500}, {500, 0}}, 500,
         true, 500, 1000},
        {"diamond starting on the line", {{1000, 500}, {500, 1000}, {0, 500}, {500, 0}, {1000, 500}}, 500, true,
         500, 1000},
        {"touching vertex is first and last",
         {{500, 500}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}, {500, 500}}, 500, true, 500, 1000},
        {"run along the line counts at its first vertex",
         {{0, 0}, {1000, 0}, {1000, 500}, {500, 500}, {500, 1000}, {0, 1000}, {0, 0}}, 500, true, 500, 1000},
        {"same step walked the other way",
         {{0, 0}, {0, 1000}, {500, 1000}, {500, 500}, {1000, 500}, {1000, 0}, {0, 0}}, 500, true, 250, 500},
        {"open path: one crossing", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 500, false, kUntouched, -1},
        {"open path ending on the line wraps to point 1",
         {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 500}}, 500, true, 500, 1000},
        {"outer ring with a stitched hole",
         {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0},
          {400, 400}, {600, 400}, {600, 600}, {400, 600}, {400, 400}, {0, 0}, {0, 0}},
         500, true, 200, 400},
        {"thin triangle: crossing 0.5 rounds to 0", {{0, 0}, {1, 0}, {0, 10}, {0, 0}}, 5, false, 0, 0},
        {"path lying on the line only", {{0, 5}, {10, 5}, {20, 5}}, 5, false, kUntouched, -1},
    };
    return cases;
}

TEST(ScanLineCenter, Cases) {
    for (const ScanCase& c : ScanCases()) {
        SCOPED_TRACE(c.name);
        Load(c.path);
        // No case expects 99, so a scan that failed to store its width would show.
        SpanWidth = 99;
        std::int32_t x = kUntouched;
        EXPECT_EQ(ScanLineCenter(x, c.line), c.found);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(SpanWidth, c.spanWidth);
    }
}

// Each set of limits has its own list, so the template argument here must match the one given to
// the search.
template <typename Limits>
void LoadUnder(const Path& path) {
    ClearPoints<Limits>();
    typename Limits::Count n = 0;
    for (auto [x, y] : path) AddPoint<Limits>(x, y, n);
}

TEST(ScanLineCenter, LiftedLimitsGiveTheSameResults) {
    for (const ScanCase& c : ScanCases()) {
        SCOPED_TRACE(c.name);
        LoadUnder<LiftedLimits>(c.path);
        LiftedSpanWidth = 99;
        std::int32_t x = kUntouched;
        EXPECT_EQ(ScanLineCenter<LiftedLimits>(x, c.line), c.found);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(LiftedSpanWidth, c.spanWidth);
    }
}

TEST(FindCenter, ScansTheMiddleLineOfTheBox) {
    Load(kSquare);
    std::int32_t x = 0, y = 0;
    EXPECT_TRUE(FindCenter(x, y));
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);
    EXPECT_EQ(SpanWidth, 1000);

    // Truncating division toward zero of a non-negative extent: -1001..0 gives -501.
    Load({{-1001, -1001}, {0, -1001}, {0, 0}, {-1001, 0}, {-1001, -1001}});
    EXPECT_TRUE(FindCenter(x, y));
    EXPECT_EQ(y, -501);
    // The scan replaces the starting X with the middle of the span from -1001 to 0, which
    // truncates the same way: -1001 + 500.
    EXPECT_EQ(x, -501);
}

TEST(FindCenterAt, StartsAtTheSameFractionOfWidthAndHeight) {
    // An open path meeting y = 2 once: the scan fails and leaves the start X.
    Load({{0, 0}, {10, 10}, {0, 10}});
    std::int32_t x = kUntouched, y = kUntouched;
    EXPECT_FALSE(FindCenterAt(x, y, 0.25));
    EXPECT_EQ(x, 2);  // 2.5 rounds to even
    EXPECT_EQ(y, 2);
    EXPECT_EQ(SpanWidth, -1);

    // A quarter of 2 is 0.5, which rounds to even 0, so the scan runs along the bottom edge. The
    // path comes down to that edge and leaves upwards again, so nothing crosses.
    Load({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    EXPECT_FALSE(FindCenterAt(x, y, 0.25));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(SpanWidth, -1);

    Load({{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}});
    EXPECT_TRUE(FindCenterAt(x, y, 0.99));
    EXPECT_EQ(y, 49);  // a double product would give 50, the top edge
}

TEST(FindCenter, FewerThanThreePointsTouchNothing) {
    for (const Path& path : {Path{}, Path{{0, 0}}, Path{{0, 0}, {10, 10}}}) {
        Load(path);
        // The width must survive too, as both functions return before any scan starts.
        SpanWidth = 77;
        std::int32_t x = kUntouched, y = kUntouched;
        EXPECT_FALSE(FindCenter(x, y));
        EXPECT_FALSE(FindCenterAt(x, y, 0.5));
        EXPECT_EQ(x, kUntouched);
        EXPECT_EQ(y, kUntouched);
        EXPECT_EQ(SpanWidth, 77);
    }
}

// A zigzag across y = 0 with `crossings` strict crossings.
Path Zigzag(int crossings) {
    Path p;
    // Neighbouring points differ by 10 in x and lie 5 above or below the line, so the crossings
    // fall at 5, 15, 25 and so on, and every pair is 10 wide.
    for (int i = 0; i <= crossings; ++i) p.push_back({i * 10, i % 2 == 0 ? 5 : -5});
    return p;
}

TEST(PointList, CapacityLimitsAreRangeErrors) {
    std::int32_t x = 0;
    Load(Zigzag(1000));
    EXPECT_TRUE(ScanLineCenter(x, 0));
    EXPECT_EQ(SpanWidth, 10);

    // One crossing more than the store holds; the list itself, at 1002 points, is far from full.
    Load(Zigzag(1001));
    EXPECT_EQ(ErrorOf([&] { ScanLineCenter(x, 0); }), kRangeCheckMessage);

    // 8000 points, the last on the scan line: the look-ahead wraps to point 1.
    Path full;
    // These heights run from 100 to 106, so only the last point touches y = 0.
    for (int i = 0; i < 7999; ++i) full.push_back({i, 100 + i % 7});
    full.push_back({-5, 0});
    Load(full);
    EXPECT_EQ(PointList.count, 8000);
    std::int32_t y = 0;
    // Only the absence of an error matters here. The first scan finds no crossing, as point 1 lies
    // on the side the path came from; the second, at y = 53, meets just the last edge.
    EXPECT_NO_THROW(ScanLineCenter(x, 0));
    EXPECT_NO_THROW(FindCenter(x, y));

    // The scans leave the list full, so this is the 8001st point. The zero in n has no effect,
    // since the position comes from the list's own count.
    std::int32_t n = 0;
    EXPECT_EQ(ErrorOf([&] { AddPoint(1, 1, n); }), kRangeCheckMessage);
}

TEST(PointList, LiftedLimitsHaveNoCapAndSixtyFourBitWidths) {
    std::int32_t x = 0, y = 0;
    LoadUnder<LiftedLimits>(Zigzag(20000));  // 20001 points, 20000 crossings
    EXPECT_EQ(LiftedPointList.count, 20001);
    EXPECT_TRUE(ScanLineCenter<LiftedLimits>(x, 0));
    // All pairs tie at width 10, so the first one, 5 to 15, gives X.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(LiftedSpanWidth, 10);

    // A box 4e9 wide: its middle, a fraction of it and the span come out whole.
    LoadUnder<LiftedLimits>(
        {{-2000000000, 0}, {2000000000, 0}, {2000000000, 10}, {-2000000000, 10}, {-2000000000, 0}});
    EXPECT_TRUE(FindCenter<LiftedLimits>(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(LiftedSpanWidth, 4000000000);
    LoadUnder<LiftedLimits>({{-2000000000, 0}, {2000000000, 10}, {-2000000000, 10}});  // an open path
    // Only the first edge meets y = 2, so no pair forms and X keeps its start, -2000000000 plus a
    // quarter of 4000000000.
    EXPECT_FALSE(FindCenterAt<LiftedLimits>(x, y, 0.25));
    EXPECT_EQ(x, -1000000000);
    EXPECT_EQ(y, 2);
}

TEST(PointList, BoxWiderThan32BitsIsAnOverflow) {
    // Loading succeeds because adding a point only compares coordinates; the overflow comes when
    // the search subtracts MinX from MaxX.
    Load({{-2000000000, 0}, {2000000000, 0}, {0, 10}, {-2000000000, 0}});
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(ErrorOf([&] { FindCenter(x, y); }), kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([&] { FindCenterAt(x, y, 0.5); }), kIntegerOverflowMessage);
}

}  // namespace
}  // namespace kernmark
