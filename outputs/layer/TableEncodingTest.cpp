#include "TableEncoding.h"

#include <gtest/gtest.h>

#include "EncodingFixtures.h"
#include "LayerError.h"
#include "TextDecoder.h"

namespace kernmark::layer {
namespace {

using testing::Encoded;
using testing::GermanEuroNames;
using testing::GreekNames;
using testing::JapaneseNames;
using testing::Joined;
using testing::KoreanNames;
using testing::PolishCzechNames;
using testing::RomanianNames;
using testing::RussianNames;
using testing::SimplifiedChineseNames;
using testing::TraditionalChineseNames;
using testing::TurkishNames;
using testing::WesternNames;

// What a guess said: the charset, or the refusal's message.
std::string Outcome(const std::vector<TableText>& texts) {
    try {
        return DecideTableEncoding({}, [&] { return texts; }).charset;
    } catch (const LayerError& e) {
        return e.what();
    }
}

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
        {"an unknown .cpg", {"", "NO-SUCH-ENCODING", 0}, {}, "属性表の符号化方式「NO-SUCH-ENCODING」が分かりません (NO-SUCH-ENCODING は .cpg の指定です。--encoding で指定できます)"},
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

// Files in encodings beyond Japanese and Western ones, as real files hold
// them: each is read right, or refused with the right encoding among the
// contenders; never read wrong.
TEST(TableEncoding, EveryEncodingIsReadRightOrRefused) {
    const struct {
        std::vector<std::string> names;
        std::string charset;  // of the bytes
        std::string read;     // what the guess must be; "" for a refusal naming `charset`
    } cases[] = {
        // clang-format off
        {PolishCzechNames(), "CP1250", "CP1250"},
        {PolishCzechNames(), "ISO-8859-2", "ISO-8859-2"},
        {RomanianNames(), "ISO-8859-2", "ISO-8859-2"},
        {RussianNames(), "CP1251", "CP1251"},
        {RussianNames(), "KOI8-R", "KOI8-R"},
        {RussianNames(), "ISO-8859-5", "ISO-8859-5"},
        {GreekNames(), "CP1253", "CP1253"},
        {GreekNames(), "ISO-8859-7", "ISO-8859-7"},
        {TurkishNames(), "CP1254", "CP1254"},
        {GermanEuroNames(), "ISO-8859-15", "ISO-8859-15"},
        {GermanEuroNames(), "CP1252", "CP1252"},
        {KoreanNames(), "CP949", "CP949"},
        {KoreanNames(), "EUC-KR", "CP949"},
        {SimplifiedChineseNames(), "GBK", "GB18030"},
        {SimplifiedChineseNames(), "GB18030", "GB18030"},
        {TraditionalChineseNames(), "BIG5", "BIG5"},
        {JapaneseNames(), "CP932", "CP932"},
        {JapaneseNames(), "EUC-JP", "EUC-JP"},
        {JapaneseNames(), "UTF-8", "UTF-8"},
        {RussianNames(), "UTF-8", "UTF-8"},
        {WesternNames(), "CP1252", "CP1252"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset + " " + c.names.front());
        const std::string outcome = Outcome(Texts(Encoded(c.names, c.charset)));
        if (c.read.empty())
            EXPECT_NE(outcome.find(" " + c.charset + " なら「"), std::string::npos) << outcome;
        else
            EXPECT_EQ(outcome, c.read);
    }
}

// A mostly ASCII table with one Cyrillic name (and a Cyrillic field name)
// is too little for the detector to name any encoding: every one it knows
// is weighed alike, and the table is refused, CP1251's reading among those
// shown, rather than read as whichever comes first.
TEST(TableEncoding, OneCyrillicNameIsRefusedWithItsReadingShown) {
    const std::string outcome = Outcome(Texts(Encoded(std::vector<std::string>{"ГОРОД", "Москва"}, "CP1251")));
    EXPECT_EQ(outcome.rfind("属性表の符号化方式を文字から一つに決められません: ", 0), 0u) << outcome;
    EXPECT_NE(outcome.find("CP1251 なら「ГОРОД / Москва」"), std::string::npos) << outcome;
}

// Half-width katakana pairs such as CA BC ("ﾊｼ") are valid UTF-8 ("ʼ"), a
// lone letter no name is: a Japanese table of them is CP932. A few kanji
// names, which the detector rates as GB18030 as highly, are CP932 too:
// GB18030 reads them as characters beyond GB 2312, as no Chinese name is
// written. A few Chinese names, whose codes EUC-JP and Big5 read as
// kanji, are still refused, each reading shown.
TEST(TableEncoding, HalfWidthKatakanaPairsAreNotUtf8) {
    const std::vector<std::string> pairs = {"ﾅｶ", "ﾆｼ", "ﾊｼ", "ﾏｴ", "ﾔｽ", "ﾃｽ", "ﾅｶ ﾆｼ"};
    EXPECT_EQ(Outcome(Texts(Encoded(Joined(pairs, JapaneseNames()), "CP932"))), "CP932");
    EXPECT_EQ(Outcome(Texts(Encoded({"ﾊｼ", "東京都", "千代田区", "ｶﾀｶﾅ", "新宿区"}, "CP932"))), "CP932");
    EXPECT_EQ(Outcome(Texts(Encoded({"東京都", "千代田区", "中央区", "港区", "新宿区"}, "CP932"))), "CP932");
    const std::string few = Outcome(Texts(Encoded({"北京", "上海", "广州"}, "GB18030")));
    EXPECT_NE(few.find("GB18030 なら「北京 / 上海 / 广州」"), std::string::npos) << few;
    EXPECT_NE(few.find("EUC-JP なら「"), std::string::npos) << few;
    EXPECT_NE(few.find("(--encoding NAME で指定してください)"), std::string::npos) << few;
}

}  // namespace
}  // namespace kernmark::layer
