#include "ui/KetaText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace kernmark::ui {
namespace {

struct KetaCase {
    std::string text;
    std::optional<int> value;  // nullopt: not a number, the default applies
};

TEST(KetaText, ConversionTable) {
    const KetaCase cases[] = {
        {"0", 0},
        {"3", 3},
        {"9", 9},
        {"-1", -1},
        {"0x2", 2},
        {"0X2", 2},
        {"$2", 2},
        {"x2", 2},
        {"X1f", 31},
        {"$00000002", 2},
        {"$FFFFFFFF", -1},
        {"0xffffffff", -1},
        {"$80000000", INT_MIN},
        {"-$2", -2},
        {"-0x2", -2},
        {"-$FFFFFFFF", 1},
        {"+4", 4},
        {"   5", 5},
        {"0000000000000000000007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // not numbers
        {"", std::nullopt},
        {" ", std::nullopt},
        {"3.0", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"5 ", std::nullopt},   // only leading spaces are skipped
        {"\t5", std::nullopt},  // and only the space character
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},          // too short to be rewritten, and "x" is no digit
        {"$123456789", std::nullopt},  // more than eight hex digits
        {"$12G", std::nullopt},
        {"0x-2", std::nullopt},
        {"１", std::nullopt},  // full-width digit
    };
    for (const KetaCase& c : cases) {
        EXPECT_EQ(ParseKetaText(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(KetaFromText(c.text, 3), c.value.value_or(3)) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace kernmark::ui
