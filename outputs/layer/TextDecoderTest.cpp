#include "TextDecoder.h"

#include <gtest/gtest.h>

namespace kernmark::layer {
namespace {

// 東京 in Shift-JIS and in UTF-8; ｶﾅ (half-width) in Shift-JIS.
const std::string kTokyoSjis = "\x93\x8c\x8b\x9e";
const std::string kTokyo = "東京";
const std::string kKanaSjis = "\xb6\xc5";

TEST(TextDecoder, IsUtf8) {
    const struct {
        std::string text;
        bool utf8;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {kTokyo, true},
        {"\xF0\x9F\x97\xBE", true},  // 🗾, four bytes
        {kTokyoSjis, false},
        {kKanaSjis, false},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE6\x9D", false},          // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.text), c.utf8) << c.text;
}

TEST(TextDecoder, DecodesFromTheTablesEncoding) {
    const struct {
        std::string charset;
        std::string bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"CP932", kTokyoSjis, kTokyo},
        {"CP932", kKanaSjis, "ｶﾅ"},
        {"CP932", "C:\\data", "C:\\data"},  // CP932 keeps the backslash (Shift_JIS would read ¥)
        {"CP932", "\x87\x40", "①"},         // an NEC special character of CP932
        {"CP932", "\x81", std::nullopt},    // a lead byte alone
        {"CP932", "\xA0", std::nullopt},
        {"UTF-8", kTokyo, kTokyo},
        {"utf8", kTokyo, kTokyo},
        {"UTF-8", kTokyoSjis, std::nullopt},  // said UTF-8, and not: refused, not guessed
        {"CP1252", "caf\xE9", "café"},
        {"CP1252", "\x81", std::nullopt},  // one of the five bytes CP1252 leaves undefined
        {"ISO-8859-1", "\xB5", "µ"},
    };
    for (const auto& c : cases) {
        TextDecoder decoder(c.charset);
        ASSERT_TRUE(decoder.usable()) << c.charset;
        EXPECT_EQ(decoder.Decode(c.bytes), c.text) << c.charset << ": " << c.bytes;
    }
    EXPECT_FALSE(TextDecoder("NO-SUCH-ENCODING").usable());
}

TEST(Recoder, RefusesWhatTheTargetCannotHold) {
    Recoder toCp932("CP932", "UTF-8");
    EXPECT_EQ(toCp932.Convert(kTokyo), kTokyoSjis);
    EXPECT_EQ(toCp932.Convert("ｶﾅ"), kKanaSjis);
    EXPECT_EQ(toCp932.Convert(std::string(5000, 'a')), std::string(5000, 'a'));  // past the first buffer
    EXPECT_EQ(toCp932.Convert("café"), std::nullopt);                            // é is not in CP932
    EXPECT_EQ(toCp932.Convert(kTokyo), kTokyoSjis);                              // and a refusal leaves nothing behind
}

}  // namespace
}  // namespace kernmark::layer
