/*
 * Checks rounding and the checked integer operations at the edges of their ranges, where failing
 * calls must raise the matching error message.
 */
#include "geometry/Arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using testing::ErrorOf;

TEST(Arithmetic, RoundHalfEvenToInt64) {
    // Ties show the rule: 2.5 gives 2 but 3.5 gives 4. The last case is a valid result equal to
    // the marker the x87 store leaves on failure, so it must pass through the slower path.
    const struct {
        long double v;
        std::int64_t want;
    } cases[] = {{2.5L, 2},
                 {3.5L, 4},
                 {-2.5L, -2},
                 {-0.4L, 0},
                 {-1.5L, -2},
                 {0.5L, 0},
                 {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEvenToInt64(c.v), c.want) << double(c.v);

    // NaN, the first value above the range, and one 2048 below its lower end.
    for (long double bad : {static_cast<long double>(kNaN), 9223372036854775808.0L, -9223372036854777856.0L})
        EXPECT_EQ(ErrorOf([&] { RoundHalfEvenToInt64(bad); }), kInvalidFloatOperationMessage);
}

TEST(Arithmetic, CheckedIntegersStopInsteadOfWrapping) {
    EXPECT_EQ(CheckedAdd(2147483646, 1), 2147483647);
    EXPECT_EQ(CheckedSub(-2147483647, 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ErrorOf([] { CheckedAdd(2147483647, 1); }), kIntegerOverflowMessage);
    // The exact difference is 2147483648, one more than 32 bits can hold.
    EXPECT_EQ(ErrorOf([] { CheckedSub(0, std::numeric_limits<std::int32_t>::min()); }), kIntegerOverflowMessage);
    EXPECT_EQ(ErrorOf([] { NarrowToInt32(2147483648LL); }), kRangeCheckMessage);
    EXPECT_EQ(NarrowToInt32(-2147483648LL), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace kernmark
