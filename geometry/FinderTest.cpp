#include "geometry/Finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geometry/Arithmetic.h"
#include "geometry/CrossingX.h"
#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

using Path = std::vector<std::pair<std::int32_t, std::int32_t>>;

template <typename Limits>
void Load(Finder<Limits>& finder, const Path& path) {
    finder.ClearPoints();
    for (auto [x, y] : path) finder.AddPoint(x, y);
}

using testing::ErrorOf;

constexpr std::int32_t kUntouched = 123456;

const Path kSquare = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};

struct ScanCase {
    const char* name;
    Path path;
    std::int32_t line;
    bool found;
    std::int32_t x;  // kUntouched: X must not change
    std::int32_t spanWidth;
};

const std::vector<ScanCase>& ScanCases() {
    // clang-format off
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
    // clang-format on
    return cases;
}

// Each case runs on a finder whose last scan left a span width of 7, so a
// scan that fails to write its own width shows.
template <typename Limits>
void ExpectScanCases() {
    for (const ScanCase& c : ScanCases()) {
        SCOPED_TRACE(c.name);
        Finder<Limits> finder;
        std::int32_t x = 0;
        Load(finder, {{0, 0}, {7, 0}, {7, 7}, {0, 7}, {0, 0}});
        ASSERT_TRUE(finder.ScanLineCenter(x, 3));
        ASSERT_EQ(finder.SpanWidth(), 7);
        Load(finder, c.path);
        x = kUntouched;
        EXPECT_EQ(finder.ScanLineCenter(x, c.line), c.found);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(finder.SpanWidth(), c.spanWidth);
    }
}

TEST(ScanLineCenter, Cases) { ExpectScanCases<FixedLimits>(); }

TEST(ScanLineCenter, LiftedLimitsGiveTheSameResults) { ExpectScanCases<LiftedLimits>(); }

TEST(FindCenter, ScansTheMiddleLineOfTheBox) {
    Finder finder;
    Load(finder, kSquare);
    std::int32_t x = 0, y = 0;
    EXPECT_TRUE(finder.FindCenter(x, y));
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);
    EXPECT_EQ(finder.SpanWidth(), 1000);

    // Truncating division toward zero of a non-negative extent: -1001..0 gives -501.
    Load(finder, {{-1001, -1001}, {0, -1001}, {0, 0}, {-1001, 0}, {-1001, -1001}});
    EXPECT_TRUE(finder.FindCenter(x, y));
    EXPECT_EQ(y, -501);
    EXPECT_EQ(x, -501);
}

TEST(FindCenterAt, StartsAtTheSameFractionOfWidthAndHeight) {
    // An open path meeting y = 2 once: the scan fails and leaves the start X.
    Finder finder;
    Load(finder, {{0, 0}, {10, 10}, {0, 10}});
    std::int32_t x = kUntouched, y = kUntouched;
    EXPECT_FALSE(finder.FindCenterAt(x, y, 0.25));
    EXPECT_EQ(x, 2);  // 2.5 rounds to even
    EXPECT_EQ(y, 2);
    EXPECT_EQ(finder.SpanWidth(), -1);

    Load(finder, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    EXPECT_FALSE(finder.FindCenterAt(x, y, 0.25));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(finder.SpanWidth(), -1);

    Load(finder, {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}});
    EXPECT_TRUE(finder.FindCenterAt(x, y, 0.99));
    EXPECT_EQ(y, 49);  // a double product would give 50, the top edge
}

TEST(FindCenter, FewerThanThreePointsTouchNothing) {
    for (const Path& path : {Path{}, Path{{0, 0}}, Path{{0, 0}, {10, 10}}}) {
        Finder finder;
        Load(finder, kSquare);
        std::int32_t x = kUntouched, y = kUntouched;
        ASSERT_TRUE(finder.ScanLineCenter(x, 500));  // leaves the span width 1000
        Load(finder, path);
        x = kUntouched;
        EXPECT_FALSE(finder.FindCenter(x, y));
        EXPECT_FALSE(finder.FindCenterAt(x, y, 0.5));
        EXPECT_EQ(x, kUntouched);
        EXPECT_EQ(y, kUntouched);
        EXPECT_EQ(finder.SpanWidth(), 1000);
    }
}

// A zigzag across y = 0 with `crossings` strict crossings.
Path Zigzag(int crossings) {
    Path p;
    for (int i = 0; i <= crossings; ++i) p.push_back({i * 10, i % 2 == 0 ? 5 : -5});
    return p;
}

TEST(Finder, CapacityLimitsAreRangeErrors) {
    Finder finder;
    std::int32_t x = 0;
    Load(finder, Zigzag(1000));
    EXPECT_TRUE(finder.ScanLineCenter(x, 0));
    EXPECT_EQ(finder.SpanWidth(), 10);

    Load(finder, Zigzag(1001));
    EXPECT_EQ(ErrorOf([&] { finder.ScanLineCenter(x, 0); }), kRangeCheckMessage);

    // 8000 points, the last on the scan line: the look-ahead wraps to point 1.
    Path full;
    for (int i = 0; i < 7999; ++i) full.push_back({i, 100 + i % 7});
    full.push_back({-5, 0});
    Load(finder, full);
    EXPECT_EQ(finder.Points().count, 8000);
    std::int32_t y = 0;
    EXPECT_NO_THROW(finder.ScanLineCenter(x, 0));
    EXPECT_NO_THROW(finder.FindCenter(x, y));

    EXPECT_EQ(ErrorOf([&] { finder.AddPoint(1, 1); }), kRangeCheckMessage);
}

// The scan as first written: every index step overflow-checked and every
// slot read bounds-checked, one point at a time. The finder skips those
// checks where they cannot fire; it must find the same crossings.
std::vector<std::int32_t> CheckedWalkCrossings(const Path& path, std::int32_t yL) {
    auto at = [&](std::int32_t i) {
        if (i < 1 || i > kPointCapacity) RaiseRangeError();
        return i <= static_cast<std::int32_t>(path.size()) ? path[i - 1] : std::pair<std::int32_t, std::int32_t>{};
    };
    std::vector<std::int32_t> crossings;
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    std::int32_t i = 1;
    auto p0 = at(i);
    bool wrapped = false;
    for (;;) {
        i = CheckedAdd(i, 1);
        auto p1 = at(i);
        if ((p0.second > yL && p1.second < yL) || (p0.second < yL && p1.second > yL)) {
            crossings.push_back(CrossingX(p0.first, p0.second, p1.first, p1.second, yL));
        } else if (p1.second == yL && p0.second != yL) {
            const std::int32_t xOn = p1.first;
            const bool above = p0.second > yL;
            for (;;) {
                i = CheckedAdd(i, 1);
                if (i > count) {
                    if (wrapped) break;
                    wrapped = true;
                    i = 1;
                }
                p1 = at(i);
                if (p1.second == yL) continue;
                if ((p1.second < yL && above) || (p1.second > yL && !above)) crossings.push_back(xOn);
                break;
            }
        }
        p0 = p1;
        if (wrapped || i == count) break;
    }
    return crossings;
}

TEST(ScanLineCenter, FindsTheCrossingsOfTheCheckedWalk) {
    // Random paths on a coarse grid, so that vertices, runs along the line
    // and the path's ends fall on the scan line often, closed or open; every
    // other path also strays far above and below it, so that long stretches
    // of edges on one side alternate with edges at the line.
    // The crossings are compared through their pairing: X, the span width
    // and the result follow from the sorted list.
    std::mt19937 rng(20261215);
    Finder finder;
    std::uniform_int_distribution<int> coordinate(0, 4), wide(-8, 12), length(2, 40);
    int onLine = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        Path path(length(rng));
        for (auto& [x, y] : path) {
            x = 10 * coordinate(rng);
            y = trial % 4 < 2 ? coordinate(rng) : wide(rng);
        }
        if (trial % 2 == 0) path.push_back(path.front());
        const std::int32_t yL = coordinate(rng);
        std::vector<std::int32_t> want = CheckedWalkCrossings(path, yL);
        std::sort(want.begin(), want.end());
        std::int32_t wantX = kUntouched;
        std::int32_t wantWidth = -1;
        for (std::size_t j = 0; j + 1 < want.size(); j += 2) {
            if (want[j + 1] - want[j] > wantWidth) {
                wantWidth = want[j + 1] - want[j];
                wantX = want[j] + wantWidth / 2;
            }
        }
        const bool wantFound = !want.empty() && want.size() % 2 == 0 && wantWidth > 0;

        Load(finder, path);
        std::int32_t x = kUntouched;
        ASSERT_EQ(finder.ScanLineCenter(x, yL), wantFound) << trial;
        ASSERT_EQ(x, wantX) << trial;
        ASSERT_EQ(finder.SpanWidth(), wantWidth) << trial;
        for (auto [px, py] : path) onLine += py == yL;
    }
    EXPECT_GT(onLine, 20000);  // the on-line cases were there to compare
}

TEST(Finder, LiftedLimitsHaveNoCapAndSixtyFourBitWidths) {
    Finder<LiftedLimits> finder;
    std::int32_t x = 0, y = 0;
    Load(finder, Zigzag(20000));  // 20001 points, 20000 crossings
    EXPECT_EQ(finder.Points().count, 20001);
    EXPECT_TRUE(finder.ScanLineCenter(x, 0));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(finder.SpanWidth(), 10);

    // A box 4e9 wide: its middle, a fraction of it and the span come out whole.
    Load(finder, {{-2000000000, 0}, {2000000000, 0}, {2000000000, 10}, {-2000000000, 10}, {-2000000000, 0}});
    EXPECT_TRUE(finder.FindCenter(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(finder.SpanWidth(), 4000000000);
    Load(finder, {{-2000000000, 0}, {2000000000, 10}, {-2000000000, 10}});  // an open path
    EXPECT_FALSE(finder.FindCenterAt(x, y, 0.25));
    EXPECT_EQ(x, -1000000000);
    EXPECT_EQ(y, 2);
}

TEST(Finder, BoxWiderThan32BitsIsAnOverflow) {
    Finder finder;
    Load(finder, {{-2000000000, 0}, {2000000000, 0}, {0, 10}, {-2000000000, 0}});
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(ErrorOf([&] { finder.FindCenter(x, y); }), kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([&] { finder.FindCenterAt(x, y, 0.5); }), kIntegerOverflowMessage);
}

}  // namespace
}  // namespace kernmark
