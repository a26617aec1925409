#include "Plausibility.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <vector>

namespace kernmark::layer {

namespace {

bool IsLetter(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

UScriptCode ScriptOf(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return U_SUCCESS(status) ? script : USCRIPT_INVALID_CODE;
}

// Scripts written without spaces between words' letters of other scripts:
// kanji, kana and hangul stand alone, mix with each other and with Latin
// ("JR東日本"), and sit beside symbols such as ㈱ and ①.
bool IsEastAsian(UScriptCode script) {
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
           script == USCRIPT_HANGUL || script == USCRIPT_BOPOMOFO;
}

bool IsHalfWidthKatakana(UChar32 c) { return c >= 0xFF61 && c <= 0xFF9F; }

// Marks real names put next to letters: quotes, the apostrophes, the
// Catalan middle dot (l·l), Spanish ¡ ¿.
bool JoinsLetters(UChar32 c) {
    switch (c) {
        case 0x00A1:
        case 0x00AB:
        case 0x00B7:
        case 0x00BB:
        case 0x00BF:
        case 0x2018:
        case 0x2019:
        case 0x201C:
        case 0x201D:
        case 0x201E: return true;
        default: return false;
    }
}

// Not a letter, a mark, a digit or a space: what a misread byte of a
// Latin code page most often becomes (© ± ¼ ³ ¶ ...). The ordinal marks ª
// º and the micro sign µ count as letters to Unicode, but follow digits
// in real text; against a letter they are ISO-8859-2's ş and ą read as
// Latin-1 ("Bucureºti").
bool IsGlyph(UChar32 c) {
    if (c == 0x00AA || c == 0x00BA || c == 0x00B5) return true;
    if (c < 0x80 || JoinsLetters(c)) return false;
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK | U_GC_Z_MASK)) == 0;
}

bool Unreadable(UChar32 c) {
    if (c == '\t' || c == '\n' || c == '\r') return false;
    const int8_t type = u_charType(c);
    // ¤, the generic currency sign, is in no real name: it is what Latin-1
    // reads ISO-8859-15's € as.
    return type == U_CONTROL_CHAR || type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE ||
           c == 0xFFFD || c == 0x00A4;
}

// One word: the characters between spaces.
bool WordReadsPlausibly(const std::vector<UChar32>& word) {
    UScriptCode alphabet = USCRIPT_INVALID_CODE;  // the one non-Latin alphabet seen, if any
    bool latin = false;
    bool eastAsian = false;
    int letters = 0;
    int foreignLetters = 0;  // letters beyond ASCII, not East Asian
    // An apostrophe opens a word only before Latin ("’s-Hertogenbosch");
    // before Greek it is ISO-8859-7's reading of CP1253's Ά.
    if (word.size() > 1 && (word[0] == 0x2019 || word[0] == 0x2018) && IsLetter(word[1]) &&
        ScriptOf(word[1]) != USCRIPT_LATIN)
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const UChar32 c = word[i];
        const UChar32 before = i > 0 ? word[i - 1] : 0;
        if (IsLetter(c) && !IsGlyph(c)) {
            ++letters;
            const UScriptCode script = ScriptOf(c);
            if (IsEastAsian(script)) {
                eastAsian = true;
            } else {
                if (c >= 0x80) ++foreignLetters;
                if (script == USCRIPT_LATIN) {
                    latin = true;
                } else if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
                    if (alphabet != USCRIPT_INVALID_CODE && alphabet != script) return false;
                    alphabet = script;
                }
            }
            // A capital after a small letter, beyond ASCII's camel case.
            if ((c >= 0x80 || before >= 0x80) && u_isupper(c) && u_islower(before)) return false;
        }
        // A glyph against a letter of an alphabet, on either side.
        const UChar32 after = i + 1 < word.size() ? word[i + 1] : 0;
        if (IsGlyph(c)) {
            for (UChar32 next : {before, after})
                if (next != 0 && IsLetter(next) && !IsEastAsian(ScriptOf(next))) return false;
        }
        if (IsHalfWidthKatakana(c) && i > 0 && !IsHalfWidthKatakana(before) && IsLetter(before)) return false;
        if (IsHalfWidthKatakana(c) && after != 0 && !IsHalfWidthKatakana(after) && IsLetter(after)) return false;
    }
    if (alphabet != USCRIPT_INVALID_CODE && (latin || eastAsian)) return false;
    // One accented or foreign letter standing as a word by itself.
    if (letters == 1 && foreignLetters == 1) return false;
    return true;
}

}  // namespace

bool ReadsPlausibly(std::string_view text) {
    std::vector<UChar32> word;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i <= length) {
        UChar32 c = ' ';
        if (i < length) {
            U8_NEXT(text.data(), i, length, c);
            if (c < 0 || Unreadable(c)) return false;
        } else {
            ++i;
        }
        if (u_isUWhiteSpace(c) || c == ',' || c == '/' || c == '(' || c == ')') {
            if (!word.empty() && !WordReadsPlausibly(word)) return false;
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return true;
}

}  // namespace kernmark::layer
