#include "conversion/TextBox.h"

#include <gtest/gtest.h>

namespace kernmark {
namespace {

TEST(TextBox, MeasuresFullAndHalfWidthLinesAndColumns) {
    // clang-format off
    const struct {
        const char* text;
        bool vertical;
        double width, height;
    } cases[] = {
        {"丸の内一丁目",          false, 6,   1},  // full-width: an em each
        {"1234-5",               false, 3,   1},  // half-width: half an em each
        {"ｶﾅ",                   false, 1,   1},  // half-width katakana
        {"第12号",               false, 3,   1},  // mixed
        {"丸の内\n一丁目東",       false, 4,   2},  // the longest line, one em a line
        {"丸の内\r\n一丁目東\r\n", false, 4,   2},  // CR LF, and a trailing break sets nothing
        {"北海道",               true,  1,   3},  // 縦書き: a column
        {"千代田区\n丸の内",       true,  2,   4},  // columns side by side
        {"A1",                   true,  1,   1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<LabelBox> box = TextBox(c.text, c.vertical);
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->width, c.width);
        EXPECT_DOUBLE_EQ(box->height, c.height);
    }
}

TEST(TextBox, ATextWithNothingToSetHasNoBox) {
    for (const char* text : {"", " ", "\n\n", "  \r\n "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TextBox(text, false));
        EXPECT_FALSE(TextBox(text, true));
    }
}

TEST(TextBox, BrokenUtf8CountsEachBadByteAsACharacter) {
    // A field the encoding guess got wrong still gets a box, never a crash.
    const std::optional<LabelBox> box = TextBox("\xE4\xB8", false);
    ASSERT_TRUE(box);
    EXPECT_GT(box->width, 0);
}

}  // namespace
}  // namespace kernmark
