#include "TableEncoding.h"

#include <gtest/gtest.h>

#include "EncodingFixtures.h"
#include "LayerError.h"
#include "TextDecoder.h"

namespace kernmark::layer {
namespace {

using testing::Encoded;
using testing::JapaneseNames;
using testing::Joined;
using testing::WesternNames;

// As a table gives them: the texts beyond ASCII, each named by its place.
std::vector<TableText> Texts(const std::vector<std::string>& bytes) {
    std::vector<TableText> texts;
    for (const std::string& b : bytes)
        if (!IsAscii(b)) texts.push_back({b, "値 " + std::to_string(texts.size())});
    return texts;
}

std::string MixedMessage(std::size_t utf8Place) {
    return "属性表の文字は UTF-8 (値 " + std::to_string(utf8Place) +
           ") とほかの符号化方式 (値 0) が混ざっていて、一つの方式では読めません (--encoding で指定できます)";
}

// Whatever declares an encoding wins, in order; only then the text decides.
TEST(TableEncoding, DeclaredThenJudgedFromTheText) {
    const std::vector<std::string> sjis = Encoded(JapaneseNames(), "CP932");
    const struct {
        const char* name;
        DeclaredEncoding declared;
        std::vector<std::string> texts;
        std::string charset;
        EncodingBasis basis;
    } cases[] = {
        // clang-format off
        {"--encoding over a wrong .cpg", {"CP932", "1252", 3}, sjis, "CP932", EncodingBasis::Option},
        {".cpg over the byte", {"", "932", 3}, {}, "CP932", EncodingBasis::CpgFile},
        {".cpg by another name", {"", " Shift_JIS\r", 0}, {}, "CP932", EncodingBasis::CpgFile},
        {"a .cpg that names none: the byte", {"", "ANSI", 19}, {}, "CP932", EncodingBasis::LanguageDriver},
        {"the byte, CP1252", {"", std::nullopt, 3}, {}, "CP1252", EncodingBasis::LanguageDriver},
        {"no text beyond ASCII", {"", std::nullopt, 0}, {}, "UTF-8", EncodingBasis::PlainAscii},
        {"all of it UTF-8", {"", std::nullopt, 0}, JapaneseNames(), "UTF-8", EncodingBasis::Utf8Text},
        {"CP932, byte 0", {"", std::nullopt, 0}, sjis, "CP932", EncodingBasis::Detector},
        // 0x57 (87) is "ANSI", the writer's own code page: it names none.
        {"CP932, byte 0x57", {"", std::nullopt, 87}, sjis, "CP932", EncodingBasis::Detector},
        {"EUC-JP", {"", std::nullopt, 0}, Encoded(JapaneseNames(), "EUC-JP"), "EUC-JP", EncodingBasis::Detector},
        {"CP1252, byte 0x57", {"", std::nullopt, 87}, Encoded(WesternNames(), "CP1252"), "CP1252",
         EncodingBasis::Detector},
        // Without € nor any byte of 0x80-0x9F, the detector says ISO-8859-1.
        {"Latin-1 letters", {"", "", 0}, Encoded({"Alto da Nação", "Côte d'Ivoire", "São Tomé"}, "CP1252"), "CP1252",
         EncodingBasis::Detector},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        const TableEncoding encoding = DecideTableEncoding(c.declared, [&] {
            asked = true;
            return Texts(c.texts);
        });
        EXPECT_EQ(encoding.charset, c.charset);
        EXPECT_EQ(encoding.basis, c.basis);
        EXPECT_EQ(asked, encoding.guessed() || c.basis == EncodingBasis::PlainAscii) << "the text read only to judge";
    }
}

TEST(TableEncoding, WhatNoOneEncodingReadsIsAnError) {
    const std::vector<std::string> sjis = Encoded(JapaneseNames(), "CP932");
    const std::vector<std::string> western = Encoded(WesternNames(), "CP1252");
    const struct {
        const char* name;
        DeclaredEncoding declared;
        std::vector<std::string> texts;
        std::string message;
    } cases[] = {
        // clang-format off
        {"an unknown .cpg", {"", "NO-SUCH-ENCODING", 0}, {}, "属性表の符号化方式「NO-SUCH-ENCODING」が分かりません"},
        // UTF-8 kanji decode as CP932 too (E6 9D B1 is 譚ｱ): the mix, not the bytes, gives it away.
        {"CP932 and UTF-8", {"", std::nullopt, 0}, Joined(sjis, {"東京都"}), MixedMessage(Texts(sjis).size())},
        {"CP1252 and UTF-8", {"", std::nullopt, 0}, Joined(western, {"Peña"}), MixedMessage(Texts(western).size())},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecideTableEncoding(c.declared, [&] { return Texts(c.texts); });
            ADD_FAILURE() << "no error";
        } catch (const LayerError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A few names are enough when they are Japanese: the kana pair CA BC
// ("ﾊｼ") alone is valid UTF-8 ("ʼ"), the table as a whole is not.
TEST(TableEncoding, HalfWidthKatakanaInAJapaneseTableAreKatakana) {
    const TableEncoding encoding = DecideTableEncoding({}, [] {
        return Texts(Encoded({"ﾊｼ", "東京都", "千代田区", "ｶﾀｶﾅ", "新宿区"}, "CP932"));
    });
    EXPECT_EQ(encoding.charset, "CP932");
}

}  // namespace
}  // namespace kernmark::layer
