/*
 * Settles on one charset for a whole attribute table, from a declaration if there is one and
 * otherwise from the text. DecideTableEncoding tries the option, the .cpg and the header byte in
 * turn, and checks the declared name with iconv. Only when all three name nothing does it call
 * `texts` and pass the result to Guess, which samples the text, has the candidates weighed and
 * throws LayerError rather than return a doubtful answer. The basis kept with the charset lets
 * EncodingOrigin word later errors.
 */
#include "TableEncoding.h"

#include <algorithm>
#include <cstdio>

#include "CharsetDetector.h"
#include "CodePage.h"
#include "EncodingGuess.h"
#include "LayerError.h"
#include "Plausibility.h"
#include "Recoder.h"
#include "TextDecoder.h"

namespace kernmark::layer {

namespace {

// The detector reads this much of the text: enough to judge by, and ICU
// weighs single-byte encodings by their first 8 kB in any case.
constexpr std::size_t kSampleBytes = 8192;

// Whether `text`, valid UTF-8, can only be UTF-8 in a table otherwise in
// `charset`: it reads plausibly as UTF-8 and not in `charset`, as a
// Western code page reads "é" as "Ã©" and CP932 reads "東" as "譚ｱ".
bool ShowsUtf8(const std::string& text, Recoder& fromCharset) {
    // ASCII reads the same either way and so proves nothing; text that is not valid UTF-8 cannot
    // be the stray UTF-8 looked for.
    if (IsAscii(text) || !IsUtf8(text) || !ReadsPlausibly(text)) return false;
    const std::optional<std::string> read = fromCharset.Convert(text);
    return read && !ReadsPlausibly(*read);
}

bool DecodesAll(const std::vector<TableText>& texts, const std::string& charset) {
    TextDecoder decoder(charset);
    return std::all_of(texts.begin(), texts.end(),
                       [&decoder](const TableText& text) { return decoder.Decode(text.bytes).has_value(); });
}

TableEncoding Guess(const std::vector<TableText>& texts) {
    if (texts.empty()) return {"UTF-8", EncodingBasis::PlainAscii};
    // The end iterator here means that every text is valid UTF-8; otherwise its place is quoted in
    // the error about mixed text.
    const auto notUtf8 = std::find_if(texts.begin(), texts.end(),
                                      [](const TableText& text) { return !IsUtf8(text.bytes); });

    std::string sample;
    for (const TableText& text : texts) {
        // The first text goes in whole, however long. The newline is not counted: a sample of 8190
        // bytes still takes a text of 2 and ends at 8193.
        if (!sample.empty() && sample.size() + text.bytes.size() > kSampleBytes) break;
        sample += text.bytes;
        sample += '\n';
    }
    std::vector<DetectedCharset> candidates = DetectCharsets(sample);
    // When all the texts are valid UTF-8, it must be weighed even if the detector did not name it.
    // Added last, it becomes the fallback below only if there is no other candidate.
    if (notUtf8 == texts.end() && std::none_of(candidates.begin(), candidates.end(),
                                               [](const DetectedCharset& c) { return c.charset == "UTF-8"; }))
        candidates.push_back({"UTF-8", 0});
    if (candidates.empty())
        throw LayerError("属性表の符号化方式を文字から判断できません (--encoding NAME で指定してください)");
    const EncodingGuess guess = GuessEncoding(texts, candidates);
    if (!guess.contenders.empty()) throw LayerError(RefusalMessage(texts, guess.contenders));
    // When none reads every text plausibly, the likeliest, and the first
    // text it cannot read is the error; one that reads every text, but
    // implausibly, is no answer.
    const std::string charset = guess.charset.empty() ? candidates.front().charset : guess.charset;
    // If the fallback fails on some text it is returned all the same, so that decoding the table
    // later stops at that text.
    if (guess.charset.empty() && DecodesAll(texts, charset))
        throw LayerError("属性表の符号化方式を文字から判断できません (--encoding NAME で指定してください)");
    if (NamesUtf8(charset)) return {charset, EncodingBasis::Utf8Text};
    if (notUtf8 != texts.end()) {
        // The target comes first, then the source, as in iconv_open.
        Recoder fromCharset("UTF-8", charset);
        const auto utf8 = std::find_if(texts.begin(), texts.end(), [&fromCharset](const TableText& text) {
            return ShowsUtf8(text.bytes, fromCharset);
        });
        if (utf8 != texts.end())
            throw LayerError("属性表の文字は UTF-8 (" + utf8->place + ") とほかの符号化方式 (" + notUtf8->place +
                             ") が混ざっていて、一つの方式では読めません (--encoding で指定できます)");
    }
    return {charset, EncodingBasis::Detector};
}

// A converter is built just to learn whether iconv knows the name. Guessed charsets return before
// this check.
void CheckKnown(const TableEncoding& encoding) {
    if (!Recoder("UTF-8", encoding.charset).usable())
        throw LayerError("属性表の符号化方式「" + encoding.charset + "」が分かりません " + EncodingOrigin(encoding));
}

}  // namespace

TableEncoding DecideTableEncoding(const DeclaredEncoding& declared,
                                  const std::function<std::vector<TableText>()>& texts) {
    TableEncoding encoding{"", EncodingBasis::Option};
    // A .cpg that names no code page, such as "ANSI", gives "" and so falls through to the header
    // byte.
    const std::string cpg = declared.cpg ? CharsetOfCodePage(declared.cpg->c_str()) : "";
    if (!declared.option.empty()) {
        encoding = {declared.option, EncodingBasis::Option};
    } else if (!cpg.empty()) {
        encoding = {cpg, EncodingBasis::CpgFile};
    } else {
        // The byte is looked up in the .cpg notation: 19 becomes "LDID/19", which gives CP932,
        // while 87 names none and leads to the guess.
        const std::string byte = CharsetOfCodePage(("LDID/" + std::to_string(declared.languageDriver)).c_str());
        if (!byte.empty())
            encoding = {byte, EncodingBasis::LanguageDriver, declared.languageDriver};
        else
            return Guess(texts());
    }
    CheckKnown(encoding);
    return encoding;
}

std::string GuessNote(const TableEncoding& encoding) {
    return "属性表に符号化方式の指定がないため、文字から " + encoding.charset +
           " と判断しました (違うときは --encoding で指定できます)";
}

std::string EncodingOrigin(const TableEncoding& encoding) {
    std::string origin;
    switch (encoding.basis) {
        // Origins that begin with ASCII carry a leading space to part them from the "は" put before
        // them at the end.
        case EncodingBasis::Option: origin = " --encoding の指定です"; break;
        case EncodingBasis::CpgFile: origin = " .cpg の指定です"; break;
        case EncodingBasis::LanguageDriver: {
            char byte[8];
            // The mask keeps the number to two digits, so 19 gives "0x13" and the text fits the
            // buffer.
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(encoding.languageDriver) & 0xFF);
            origin = std::string("ヘッダーのコードページのバイト ") + byte + " の指定です";
            break;
        }
        case EncodingBasis::PlainAscii:
        case EncodingBasis::Utf8Text:
        case EncodingBasis::Detector: origin = "文字から判断しました"; break;
        // Returns at once, so the closing advice about --encoding is not added.
        case EncodingBasis::Reader: return "(" + encoding.charset + " は GDAL が読んだ文字です)";
    }
    return "(" + encoding.charset + " は" + origin + "。--encoding で指定できます)";
}

}  // namespace kernmark::layer
