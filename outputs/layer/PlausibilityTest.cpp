#include "Plausibility.h"

#include <gtest/gtest.h>

namespace kernmark::layer {
namespace {

// Real names read plausibly, whatever their script; the marks a wrong
// encoding leaves do not.
TEST(Plausibility, RealNamesAndTheMarksOfAWrongEncoding) {
    const struct {
        const char* text;
        bool plausible;
    } cases[] = {
        // clang-format off
        {"Łódź", true}, {"Peña Señora €", true}, {"Caixa d’Água", true}, {"Sant Martí d'Empúries", true},
        {"’s-Hertogenbosch", true}, {"Москва", true}, {"Θεσσαλονίκη", true}, {"İstanbul", true},
        {"서울특별시", true}, {"JR東日本", true}, {"㈱髙﨑①", true}, {"ｶﾀｶﾅ", true}, {"Cal·lís", true},
        {"PeÃ±a", false},        // UTF-8 read as CP1252: a glyph inside a word
        {"£ódŸ", false},         // CP1250 read as CP1252: a glyph on a letter, a capital after a small one
        {"Ŷ", false},            // ﾅｶ in CP932 read as UTF-8: one foreign letter alone
        {"譚ｱ莠ｬ", false},       // UTF-8 read as CP932: half-width kana among kanji
        {"Mосква", false},       // a Latin M among Cyrillic letters
        {"’Αργος", false},       // CP1253's Ά read as ISO-8859-7
        {"Maut 5 ¤", false},     // ISO-8859-15's € read as Latin-1
        {"Bucureºti", false},    // ISO-8859-2's ş read as Latin-1
        {"1º andar", true},
        {"a\x01" "b", false},    // a control character
        {"\xC3", false},         // not UTF-8
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(ReadsPlausibly(c.text), c.plausible) << c.text;
}

}  // namespace
}  // namespace kernmark::layer
