#include "geometry/GridScaling.h"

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

TEST(GridScaling, ScaleFactorIsLargestPowerOfTenBelowTheLimit) {
    const struct {
        double m;
        double want;
    } cases[] = {
        {180, 1e7}, {1000000, 1000}, {21474836.47, 10},  // m * 100 == 2147483647 ends the loop
        {0.5, 1e9}, {10, 1e8},       {214748364.7, 1},  {3e9, 1}, {kInf, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseScaleFactor(c.m), c.want) << c.m;

    // Nothing ever reaches the limit: the factor grows until it leaves the double range.
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(0); }), kFloatOverflowMessage);
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(1e-300); }), kFloatOverflowMessage);
    // m * 10 itself overflows.
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(1.7976931348623157e308); }), kFloatOverflowMessage);
    EXPECT_EQ(ErrorOf([] { ChooseScaleFactor(kNaN); }), kInvalidFloatOperationMessage);
}

TEST(GridScaling, ScaleFactorLabelNeedsA64BitInteger) {
    EXPECT_EQ(ScaleFactorAsInteger(1e18), 1000000000000000000LL);
    EXPECT_EQ(ScaleFactorAsInteger(ChooseScaleFactor(1e-9)), 1000000000000000000LL);
    EXPECT_EQ(ErrorOf([] { ScaleFactorAsInteger(ChooseScaleFactor(1e-10)); }), kInvalidFloatOperationMessage);
}

TEST(GridScaling, LargestAbsoluteBoundRejectsNaN) {
    const double bounds[] = {-181, 20, 150, 45};
    EXPECT_EQ(LargestAbsoluteBound(bounds, 4), 181);
    const double withNaN[] = {-181, kNaN, 150, 45};
    EXPECT_EQ(ErrorOf([&] { LargestAbsoluteBound(withNaN, 4); }), kInvalidFloatOperationMessage);
}

TEST(GridScaling, ScaleCoordinateUsesTheExtendedProduct) {
    const struct {
        double v, s;
        std::int32_t want;
    } cases[] = {
        {0.35, 10, 3},                    // 3.4999... in extended; a double product gives 3.5 -> 4
        {135.00000005, 1e7, 1350000001},  // a double product gives 1350000000
        {-0.25, 10, -2},                  // exact tie goes to even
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

TEST(GridScaling, ScaleCoordinateFastPathAgreesWithTheExtendedProduct) {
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
        std::vector<std::int64_t> grid = {0,
                                          1,
                                          -1,
                                          2,
                                          -2,
                                          1LL << 30,
                                          -(1LL << 30),
                                          (1LL << 30) + 1,
                                          2147483646,
                                          2147483647,
                                          2147483648LL,
                                          2147483649LL,
                                          -2147483647,
                                          -2147483648LL,
                                          -2147483649LL,
                                          1LL << 40};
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
        for (double v : {0.35, 135.00000005, -135.00000005, 2.5e-9, 0.15, 214.74836475}) check(v, s);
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

TEST(GridScaling, ScaleCoordinatesByDoubleProductIsTheScalarFastPathOverABatch) {
    ExpectBatchIsTheScalarFastPath(ScaleCoordinatesByDoubleProduct, "as chosen for this processor");
    ExpectBatchIsTheScalarFastPath(detail::ScaleCoordinatesBySse2, "two at a time");
}

TEST(GridScaling, ScaleCoordinatesByAvx2IsTheScalarFastPathOverABatch) {
    if (!detail::ProcessorHasAvx2()) GTEST_SKIP() << "this processor has no AVX2; its four-at-a-time path is not tried";
    ExpectBatchIsTheScalarFastPath(detail::ScaleCoordinatesByAvx2, "four at a time");
}

TEST(GridScaling, RoundedFractionRoundsTheExactProduct) {
    const struct {
        std::int32_t extent;
        double f;
        std::int64_t want;
    } cases[] = {{50, 0.99, 49}, {500, 0.001, 1}, {10, 0.25, 2}, {2, 0.25, 0}, {2147483647, 0.999, 2145336163}};
    for (const auto& c : cases) EXPECT_EQ(RoundedFraction(c.extent, c.f), c.want) << c.extent << " x " << c.f;
}

}  // namespace
}  // namespace kernmark
