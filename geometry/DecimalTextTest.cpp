#include "geometry/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/GridScaling.h"
#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

using testing::ErrorOf;

TEST(DecimalText, WholeNumberTextRoundsTiesToEven) {
    const struct {
        double v;
        const char* want;
    } cases[] = {
        {2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {-0.4, "0"}, {-0.0, "0"}, {139.7, "140"}, {-2147483647, "-2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(WholeNumberText(c.v), c.want) << c.v;
}

TEST(DecimalText, FixedDecimalTextRoundsEighteenDigitsThenTiesAwayFromZero) {
    const struct {
        double v;
        int decimals;
        const char* want;
    } cases[] = {
        {0.125, 2, "0.13"},  // exact tie: away from zero
        {-0.125, 2, "-0.13"},
        {2.675, 2, "2.67"},     // the double lies just below the tie
        {12.345, 2, "12.35"},   // ... just above
        {-0.0004, 3, "0.000"},  // no negative zero
        {-0.0005, 3, "-0.001"},
        {999.95, 1, "1000.0"},  // carry through the nines
        {9.9999996, 6, "10.000000"},
        {5, 3, "5.000"},
        {139.7123456, 3, "139.712"},
        {0, 6, "0.000000"},
        {-0.0, 1, "0.0"},
        {1e-7, 6, "0.000000"},
        {5e-7, 6, "0.000000"},  // 4.99999999999999977e-7
        {9.5367431640625e-07, 6, "0.000001"},
        {-2147483648, 1, "-2147483648.0"},
        {139.7456785, 6, "139.745678"},  // 1397456785 / 1e7 lies below the tie
        {100.0000395, 6, "100.000040"},  // below the tie by less than the 18th digit: treated as the tie
        {123456789012.0078125, 6, "123456789012.007812"},  // an exact 19-digit tie: 18 digits round to even
    };
    for (const auto& c : cases) EXPECT_EQ(FixedDecimalText(c.v, c.decimals), c.want) << c.v << " /" << c.decimals;
}

TEST(DecimalText, UnscaledCoordinateThenTextReproducesTheScaledDecimal) {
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

TEST(DecimalText, ScaledDecimalTextAgreesWithTheDoublePath) {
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
                    if (near >= std::numeric_limits<std::int32_t>::min() &&
                        near <= std::numeric_limits<std::int32_t>::max())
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
