#include "geometry/CrossingX.h"
#include "geometry/GridScaling.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

using testing::ErrorOf;

TEST(CrossingX, CrossingXIsTheExactRationalRoundedHalfEven) {
    const struct {
        std::int32_t x0, y0, x1, y1, yL, want;
    } cases[] = {
        {0, 0, 3, 2, 1, 2},                                          // 1.5
        {0, 0, 5, 2, 1, 2},                                          // 2.5
        {0, 0, 7, 2, 1, 4},                                          // 3.5
        {0, 0, -3, 2, 1, -2},                                        // -1.5
        {0, 10, 1, 0, 5, 0},                                         // 0.5, edge walked downwards
        {236774342, 0, 392638715, 609760135, 329733144, 321059369},  // double arithmetic gives ...370
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CrossingX(c.x0, c.y0, c.x1, c.y1, c.yL), c.want) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(CrossingX<std::int64_t>(c.x0, c.y0, c.x1, c.y1, c.yL), c.want) << "64-bit differences";
    }

    EXPECT_EQ(ErrorOf([] { CrossingX(-2000000000, 0, 2000000000, 2, 1); }), kIntegerOverflowMessage);
}

// The outcome of one crossing: the x, or the message of the error.
template <typename F>
std::string CrossingOutcome(F crossing, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                            std::int32_t yL) {
    std::int32_t r = 0;
    const std::string error = ErrorOf([&] { r = crossing(x0, y0, x1, y1, yL); });
    return error == "(no error)" ? std::to_string(r) : error;
}

template <typename Difference>
void ExpectCrossingXIsTheExtendedOne(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                     std::int32_t yL) {
    ASSERT_EQ(CrossingOutcome(CrossingX<Difference>, x0, y0, x1, y1, yL),
              CrossingOutcome(CrossingXExtended<Difference>, x0, y0, x1, y1, yL))
        << x0 << "," << y0 << " " << x1 << "," << y1 << " line " << yL << " (" << sizeof(Difference) * 8 << " bits)";
}

TEST(CrossingX, CrossingXByTheDoubleQuotientIsTheExtendedOne) {
    // Crossings whose exact x is a half-integer or lies within a few units of
    // the last place of one, with rise and run at and around 2^26 (where the
    // double quotient stops being taken), at and beyond the 32-bit limits,
    // edges walked both ways, any x0; then random edges of every size.
    std::mt19937_64 rng(20261215);
    auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    auto check = [](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t yL) {
        for (std::int64_t v : {x0, y0, x1, y1, yL})
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return;
        ExpectCrossingXIsTheExtendedOne<std::int32_t>(std::int32_t(x0), std::int32_t(y0), std::int32_t(x1),
                                                      std::int32_t(y1), std::int32_t(yL));
        ExpectCrossingXIsTheExtendedOne<std::int64_t>(std::int32_t(x0), std::int32_t(y0), std::int32_t(x1),
                                                      std::int32_t(y1), std::int32_t(yL));
    };
    const std::int64_t kLimit = 1LL << 26;
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t x0 = pick(-2147483648LL, 2147483647LL);
        const std::int64_t y0 = pick(-2000000000LL, 2000000000LL);
        // rise * run / height = k + 1/2 + e / (2 height) for a small e.
        const std::int64_t height = pick(1, i % 3 == 0 ? 64 : i % 3 == 1 ? 1 << 20 : kLimit + 8);
        const std::int64_t rise = pick(1, height - (height > 1 ? 1 : 0));
        for (std::int64_t e : {0, 1, -1, 2, -2}) {
            // run = ((2k + 1) height + e) / (2 rise) when that is whole.
            const std::int64_t k = pick(0, 1000);
            const std::int64_t twice = (2 * k + 1) * height + e;
            if (twice % (2 * rise) != 0) continue;
            const std::int64_t run = twice / (2 * rise);
            check(x0, y0, x0 + run, y0 + height, y0 + rise);
            check(x0, y0 + height, x0 - run, y0, y0 + height - rise);  // walked downwards, run negated
        }
        // Heights past 2^26 put the exact x nearer a half than the double
        // quotient can tell: n / height within about (k + 1/2) / (2 height).
        {
            const std::int64_t r = pick(1, kLimit - 1), u = pick(1, kLimit - 1);
            const std::int64_t k = pick(0, 3);
            const std::int64_t h = (2 * r * u + k) / (2 * k + 1);
            for (std::int64_t near : {h - 1, h, h + 1})
                if (near > r) check(x0, -1000000000, x0 + u, -1000000000 + near, -1000000000 + r);
        }
        // Around a half with rise and run of any size up to and past 2^26.
        const std::int64_t run = pick(-kLimit - 16, kLimit + 16);
        const std::int64_t big = pick(1, 2 * kLimit);
        check(x0, y0, x0 + run, y0 + big, y0 + pick(1, big));
        check(x0, y0, x0 + run, y0 - big, y0 - pick(1, big));
    }
    // A rise and run at 2^26 exactly, a zero height, differences beyond 32 bits.
    for (std::int64_t r : {kLimit - 1, kLimit, kLimit + 1}) {
        check(0, 0, r, 2 * r + 1, r);
        check(5, 0, 5 + r, r + 1, r);
    }
    check(0, 5, 10, 5, 5);
    check(-2000000000, 0, 2000000000, 2, 1);
    check(0, -2000000000, 3, 2000000000, 0);
    check(-7, 0, 7, 2, 1);  // 0 exactly, from a negative x0
}

// The lifted limits' 64-bit differences take the same steps, so they agree
// with the 32-bit ones wherever those fit, and go on where those overflow.
TEST(CrossingX, SixtyFourBitDifferencesAgreeWhereThirtyTwoBitsFit) {
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<std::int32_t> coordinate(-(1 << 30), (1 << 30) - 1);
    int compared = 0;
    while (compared < 100000) {
        const std::int32_t x0 = coordinate(rng), y0 = coordinate(rng), x1 = coordinate(rng), y1 = coordinate(rng);
        if (y0 == y1) continue;
        const std::int32_t yL = y0 + static_cast<std::int32_t>((static_cast<std::int64_t>(y1) - y0) / 3);
        ASSERT_EQ(CrossingX<std::int64_t>(x0, y0, x1, y1, yL), CrossingX(x0, y0, x1, y1, yL))
            << x0 << "," << y0 << " " << x1 << "," << y1 << " at " << yL;
        ++compared;
    }

    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(CrossingX<std::int64_t>(-2000000000, 0, 2000000000, 2, 1), 0);  // 32 bits overflow (above)
    EXPECT_EQ(CrossingX<std::int64_t>(kMin, kMin, kMax, kMax, 0), 0);
    EXPECT_EQ(CrossingX<std::int64_t>(kMax, 1, kMin, -2, 0), 715827882);    // exactly 2147483647 - 4294967295 / 3
    EXPECT_EQ(RoundedFraction(std::int64_t{4294967295}, 0.5), 2147483648);  // the tie goes to even
    EXPECT_EQ(ErrorOf([] { CheckedAdd(std::numeric_limits<std::int64_t>::max(), std::int64_t{1}); }),
              kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([] { CheckedSub(std::numeric_limits<std::int64_t>::min(), std::int64_t{1}); }),
              kIntegerOverflowMessage);
}

}  // namespace
}  // namespace kernmark
