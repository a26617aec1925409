#include "geometry/Arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using testing::ErrorOf;

TEST(Arithmetic, RoundHalfEvenToInt64) {
    const struct {
        long double v;
        std::int64_t want;
    } cases[] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-0.4L, 0}, {-1.5L, -2}, {0.5L, 0},
                 {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEvenToInt64(c.v), c.want) << double(c.v);

    for (long double bad : {static_cast<long double>(kNaN), 9223372036854775808.0L, -9223372036854777856.0L})
        EXPECT_EQ(ErrorOf([&] { RoundHalfEvenToInt64(bad); }), kInvalidFloatOperationMessage);
}

TEST(Arithmetic, CheckedIntegersStopInsteadOfWrapping) {
    EXPECT_EQ(CheckedAdd(2147483646, 1), 2147483647);
    EXPECT_EQ(CheckedSub(-2147483647, 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ErrorOf([] { CheckedAdd(2147483647, 1); }), kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([] { CheckedSub(0, std::numeric_limits<std::int32_t>::min()); }), kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([] { NarrowToInt32(2147483648LL); }), kRangeCheckMessage);
    EXPECT_EQ(NarrowToInt32(-2147483648LL), std::numeric_limits<std::int32_t>::min());
}

TEST(Arithmetic, ScaleFactorIsLargestPowerOfTenBelowTheLimit) {
    const struct {
        double m;
        double want;
    } cases[] = {
        {180, 1e7},  {1000000, 1000},  {21474836.47, 10},   // m * 100 == 2147483647 ends the loop
        {0.5, 1e9},  {10, 1e8},        {214748364.7, 1},  {3e9, 1}, {kInf, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseScaleFactor(c.m), c.want) << c.m;

    // Nothing ever reaches the limit: the factor grows until it leaves the double range.
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(0); }), kFloatOverflowMessage);
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(1e-300); }), kFloatOverflowMessage);
    // m * 10 itself overflows.
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(1.7976931348623157e308); }), kFloatOverflowMessage);
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(kNaN); }), kInvalidFloatOperationMessage);
}

TEST(Arithmetic, ScaleFactorLabelNeedsA64BitInteger) {
    EXPECT_EQ(ScaleFactorAsInteger(1e18), 1000000000000000000LL);
    EXPECT_EQ(ScaleFactorAsInteger(ChooseScaleFactor(1e-9)), 1000000000000000000LL);
    EXPECT_EQ(ErrorOf([] { ScaleFactorAsInteger(ChooseScaleFactor(1e-10)); }), kInvalidFloatOperationMessage);
}

TEST(Arithmetic, LargestAbsoluteBoundRejectsNaN) {
    const double bounds[] = {-181, 20, 150, 45};
    EXPECT_EQ(LargestAbsoluteBound(bounds, 4), 181);
    const double withNaN[] = {-181, kNaN, 150, 45};
    EXPECT_EQ(ErrorOf([&] { LargestAbsoluteBound(withNaN, 4); }), kInvalidFloatOperationMessage);
}

TEST(Arithmetic, ScaleCoordinateUsesTheExtendedProduct) {
    const struct {
        double v, s;
        std::int32_t want;
    } cases[] = {
        {0.35, 10, 3},                       // 3.4999... in extended; a double product gives 3.5 -> 4
        {135.00000005, 1e7, 1350000001},     // a double product gives 1350000000
        {-0.25, 10, -2},                     // exact tie goes to even
        {214.7483647, 1e7, 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleCoordinate(c.v, c.s), c.want) << c.v;

    EXPECT_EQ(ErrorOf([] { ScaleCoordinate(214.7483648, 1e7); }), kRangeCheckMessage);
    EXPECT_EQ(ErrorOf([] { ScaleCoordinate(1e300, 1e7); }), kInvalidFloatOperationMessage);
    EXPECT_EQ(ErrorOf([] { ScaleCoordinate(kNaN, 10); }), kInvalidFloatOperationMessage);
    EXPECT_EQ(ErrorOf([] { ScaleCoordinate(-kInf, 10); }), kInvalidFloatOperationMessage);
}

// The outcome of one scaling: the integer, or the message of the error.
std::string ScaleOutcome(std::int32_t (*scale)(double, double), double v, double s) {
    std::int32_t r = 0;
    const std::string error = ErrorOf([&] { r = scale(v, s); });
    return error == "(no error)" ? std::to_string(r) : error;
}

TEST(Arithmetic, ScaleCoordinateFastPathAgreesWithTheExtendedProduct) {
    // Every factor the run can choose for coordinates up to 2^31, and values
    // placed on and around each integer and half-integer of the grid: near
    // zero, 2^30, the 32-bit limits and beyond, on both sides. Around each,
    // the neighbouring doubles within 12 ulps, where the double product and
    // the extended one can round apart.
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<std::int64_t> anyGrid(-2147483648LL - 4, 2147483647LL + 4);
    int decided = 0, leftToExtended = 0;
    auto check = [&](double v, double s) {
        std::int32_t fast;
        if (ScaleCoordinateByDoubleProduct(v, s, fast)) {
            ++decided;
            ASSERT_EQ(std::to_string(fast), ScaleOutcome(ScaleCoordinateExtended, v, s)) << v << " x " << s;
        } else {
            ++leftToExtended;
        }
        ASSERT_EQ(ScaleOutcome(ScaleCoordinate, v, s), ScaleOutcome(ScaleCoordinateExtended, v, s)) << v << " x " << s;
    };
    double s = 1;
    for (int k = 0; k <= 9; ++k, s *= 10) {
        std::vector<std::int64_t> grid = {0, 1, -1, 2, -2, 1LL << 30, -(1LL << 30), (1LL << 30) + 1,
                                          2147483646, 2147483647, 2147483648LL, 2147483649LL,
                                          -2147483647, -2147483648LL, -2147483649LL, 1LL << 40};
        for (int i = 0; i < 400; ++i) grid.push_back(anyGrid(rng));
        for (std::int64_t g : grid) {
            for (double offset : {0.0, 0.5, -0.5, 0.25}) {
                const double centre = (static_cast<double>(g) + offset) / s;
                double up = centre, down = centre;
                check(centre, s);
                for (int step = 0; step < 12; ++step) {
                    up = std::nextafter(up, kInf);
                    down = std::nextafter(down, -kInf);
                    check(up, s);
                    check(down, s);
                }
            }
        }
        // Decimal inputs one digit finer than the grid: exact decimal halves.
        for (double v : {0.35, 135.00000005, -135.00000005, 2.5e-9, 0.15, 214.74836475})
            check(v, s);
    }
    for (double v : {kNaN, kInf, -kInf, 1e300, -1e300, 5e-324, -0.0, 0.0}) check(v, 1e7);
    // Both paths must have been taken for the comparison to mean anything.
    EXPECT_GT(decided, 100000);
    EXPECT_GT(leftToExtended, 1000);
}

using BatchScaling = bool (*)(const double*, int, double, std::int32_t*, std::int32_t&, std::int32_t&);

void ExpectBatchIsTheScalarFastPath(BatchScaling scaleBatch, const char* name) {
    SCOPED_TRACE(name);
    // Settled values anywhere in the range, and one value of each kind the
    // fast path leaves alone, placed at every position of batches of every
    // length up to 13, so that each remainder after steps of two and four,
    // and of eight per loop turn, is met.
    const double settledValues[] = {135.1234567, -135.1234567, 0.0, -0.0, 214.7483646, -214.7483646, 1e-300, 35.5};
    const double unsettled[] = {1.5e-7, -135.00000005, kNaN, kInf, -kInf, 214.7483647, -214.7483647, 1e300};
    const double s = 1e7;
    for (double bad : unsettled) {
        std::int32_t scalar;
        ASSERT_FALSE(ScaleCoordinateByDoubleProduct(bad, s, scalar)) << bad;
    }
    for (int n = 1; n <= 13; ++n) {
        std::vector<double> batch(n);
        for (int i = 0; i < n; ++i) batch[i] = settledValues[i % 8];
        std::vector<std::int32_t> out(n, 99);
        std::int32_t lowest = 0, highest = 0;  // widened from 0 to cover the batch
        ASSERT_TRUE(scaleBatch(batch.data(), n, s, out.data(), lowest, highest)) << n;
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], ScaleCoordinateExtended(batch[i], s)) << n << " " << i;
        EXPECT_EQ(lowest, std::min(0, *std::min_element(out.begin(), out.end()))) << n;
        EXPECT_EQ(highest, std::max(0, *std::max_element(out.begin(), out.end()))) << n;
        for (double bad : unsettled) {
            for (int at = 0; at < n; ++at) {
                std::vector<double> withBad = batch;
                withBad[at] = bad;
                EXPECT_FALSE(scaleBatch(withBad.data(), n, s, out.data(), lowest, highest))
                    << bad << " at " << at << " of " << n;
            }
        }
    }
    // A long batch of random grid values, each checked against the reference.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> lon(-214.7, 214.7);
    std::vector<double> many(10001);
    for (double& v : many) v = lon(rng);
    std::vector<std::int32_t> out(many.size());
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max(), highest = std::numeric_limits<std::int32_t>::min();
    ASSERT_TRUE(scaleBatch(many.data(), static_cast<int>(many.size()), s, out.data(), lowest, highest));
    for (std::size_t i = 0; i < many.size(); ++i) ASSERT_EQ(out[i], ScaleCoordinateExtended(many[i], s)) << many[i];
    EXPECT_EQ(lowest, *std::min_element(out.begin(), out.end()));
    EXPECT_EQ(highest, *std::max_element(out.begin(), out.end()));
}

TEST(Arithmetic, ScaleCoordinatesByDoubleProductIsTheScalarFastPathOverABatch) {
    ExpectBatchIsTheScalarFastPath(ScaleCoordinatesByDoubleProduct, "as chosen for this processor");
    ExpectBatchIsTheScalarFastPath(detail::ScaleCoordinatesBySse2, "two at a time");
}

TEST(Arithmetic, ScaleCoordinatesByAvx2IsTheScalarFastPathOverABatch) {
    if (!detail::ProcessorHasAvx2()) GTEST_SKIP() << "this processor has no AVX2; its four-at-a-time path is not tried";
    ExpectBatchIsTheScalarFastPath(detail::ScaleCoordinatesByAvx2, "four at a time");
}

TEST(Arithmetic, RoundedFractionRoundsTheExactProduct) {
    const struct {
        std::int32_t extent;
        double f;
        std::int64_t want;
    } cases[] = {{50, 0.99, 49}, {500, 0.001, 1}, {10, 0.25, 2}, {2, 0.25, 0}, {2147483647, 0.999, 2145336163}};
    for (const auto& c : cases) EXPECT_EQ(RoundedFraction(c.extent, c.f), c.want) << c.extent << " x " << c.f;
}

TEST(Arithmetic, CrossingXIsTheExactRationalRoundedHalfEven) {
    const struct {
        std::int32_t x0, y0, x1, y1, yL, want;
    } cases[] = {
        {0, 0, 3, 2, 1, 2},     // 1.5
        {0, 0, 5, 2, 1, 2},     // 2.5
        {0, 0, 7, 2, 1, 4},     // 3.5
        {0, 0, -3, 2, 1, -2},   // -1.5
        {0, 10, 1, 0, 5, 0},    // 0.5, edge walked downwards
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

TEST(Arithmetic, CrossingXByTheDoubleQuotientIsTheExtendedOne) {
    // Crossings whose exact x is a half-integer or lies within a few units of
    // the last place of one, with rise and run at and around 2^26 (where the
    // double quotient stops being taken), at and beyond the 32-bit limits,
    // edges walked both ways, any x0; then random edges of every size.
    std::mt19937_64 rng(20261215);
    auto pick = [&](std::int64_t lo, std::int64_t hi) { return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng); };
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
TEST(Arithmetic, SixtyFourBitDifferencesAgreeWhereThirtyTwoBitsFit) {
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
    EXPECT_EQ(CrossingX<std::int64_t>(kMax, 1, kMin, -2, 0), 715827882);  // exactly 2147483647 - 4294967295 / 3
    EXPECT_EQ(RoundedFraction(std::int64_t{4294967295}, 0.5), 2147483648);  // the tie goes to even
    EXPECT_EQ(ErrorOf([] { CheckedAdd(std::numeric_limits<std::int64_t>::max(), std::int64_t{1}); }),
              kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([] { CheckedSub(std::numeric_limits<std::int64_t>::min(), std::int64_t{1}); }),
              kIntegerOverflowMessage);
}

TEST(Arithmetic, WholeNumberTextRoundsTiesToEven) {
    const struct {
        double v;
        const char* want;
    } cases[] = {{2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {-0.4, "0"}, {-0.0, "0"}, {139.7, "140"}, {-2147483647, "-2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(WholeNumberText(c.v), c.want) << c.v;
}

TEST(Arithmetic, FixedDecimalTextRoundsEighteenDigitsThenTiesAwayFromZero) {
    const struct {
        double v;
        int decimals;
        const char* want;
    } cases[] = {
        {0.125, 2, "0.13"},             // exact tie: away from zero
        {-0.125, 2, "-0.13"},
        {2.675, 2, "2.67"},             // the double lies just below the tie
        {12.345, 2, "12.35"},           // ... just above
        {-0.0004, 3, "0.000"},          // no negative zero
        {-0.0005, 3, "-0.001"},
        {999.95, 1, "1000.0"},          // carry through the nines
        {9.9999996, 6, "10.000000"},
        {5, 3, "5.000"},
        {139.7123456, 3, "139.712"},
        {0, 6, "0.000000"},
        {-0.0, 1, "0.0"},
        {1e-7, 6, "0.000000"},
        {5e-7, 6, "0.000000"},          // 4.99999999999999977e-7
        {9.5367431640625e-07, 6, "0.000001"},
        {-2147483648, 1, "-2147483648.0"},
        {139.7456785, 6, "139.745678"},  // 1397456785 / 1e7 lies below the tie
        {100.0000395, 6, "100.000040"},  // below the tie by less than the 18th digit: treated as the tie
        {123456789012.0078125, 6, "123456789012.007812"},  // an exact 19-digit tie: 18 digits round to even
    };
    for (const auto& c : cases) EXPECT_EQ(FixedDecimalText(c.v, c.decimals), c.want) << c.v << " /" << c.decimals;
}

TEST(Arithmetic, UnscaledCoordinateThenTextReproducesTheScaledDecimal) {
    // With as many decimals as the factor has, the text is the exact decimal.
    EXPECT_EQ(FixedDecimalText(UnscaledCoordinate(1397456785, 1e7), 7 - 1), "139.745678");
    EXPECT_EQ(FixedDecimalText(UnscaledCoordinate(-1, 1e6), 6), "-0.000001");
    EXPECT_EQ(FixedDecimalText(UnscaledCoordinate(2147483647, 1e9), 6), "2.147484");
    EXPECT_EQ(FixedDecimalText(UnscaledCoordinate(500000000, 1e8), 3), "5.000");
}

std::string ScaledText(std::int32_t scaled, double scaleFactor, int decimals) {
    std::string text = "(untouched)";
    ScaledDecimalText(scaled, scaleFactor, decimals, text);
    return text;
}

TEST(Arithmetic, ScaledDecimalTextAgreesWithTheDoublePath) {
    // The integer path must give exactly the text of the double path, for
    // every factor and number of decimals; near decimal ties most of all.
    std::mt19937_64 rng(20261215);
    std::uniform_int_distribution<std::int32_t> anyValue(std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max());
    std::int64_t powerOfTen = 1;
    for (int k = 0; k <= 9; ++k, powerOfTen *= 10) {
        const double factor = static_cast<double>(powerOfTen);
        for (int decimals = 1; decimals <= 6; ++decimals) {
            std::int64_t unit = 1;  // one unit in the last kept decimal, in scaled units
            for (int i = decimals; i < k; ++i) unit *= 10;
            std::vector<std::int32_t> values = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()};
            for (int i = 0; i < 3000; ++i) {
                const std::int64_t v = anyValue(rng);
                values.push_back(static_cast<std::int32_t>(v));
                // Around the decimal tie next to v, and around the cut itself.
                const std::int64_t cut = v / unit * unit;
                for (std::int64_t near : {cut + unit / 2, cut + unit / 2 - 1, cut + unit / 2 + 1, cut, cut - 1})
                    if (near >= std::numeric_limits<std::int32_t>::min() && near <= std::numeric_limits<std::int32_t>::max())
                        values.push_back(static_cast<std::int32_t>(near));
            }
            for (std::int32_t v : values)
                ASSERT_EQ(ScaledText(v, factor, decimals), FixedDecimalText(UnscaledCoordinate(v, factor), decimals))
                    << v << " / " << factor << " with " << decimals;
        }
    }
    // Factors that are not a power of ten up to 1e9 take the double path.
    EXPECT_EQ(ScaledText(123, 1e10, 3), FixedDecimalText(UnscaledCoordinate(123, 1e10), 3));
    EXPECT_EQ(ScaledText(-5, 1e4, 3), "-0.001");  // -0.0005 is an exact tie, away from zero
}

}  // namespace
}  // namespace kernmark
