#include "TableEncoding.h"

#include <algorithm>

#include "CharsetDetector.h"
#include "CodePage.h"
#include "LayerError.h"
#include "Recoder.h"
#include "TextDecoder.h"

namespace kernmark::layer {

namespace {

// The detector reads this much of the text: enough to judge by, and ICU
// weighs single-byte encodings by their first 8 kB in any case.
constexpr std::size_t kSampleBytes = 8192;

// A character of three or four bytes: UTF-8 text of almost any language
// but Latin ones has them, and legacy Japanese text almost never forms one
// whole value of them by chance (a lone pair like CA BC, "ﾊｼ", is another
// matter).
bool HasLongSequence(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
}

// Whether `text`, valid UTF-8, can only be UTF-8 in a table otherwise in
// `charset`: a Western code page reads a UTF-8 pair as "Ã©", which real
// text does not hold, while in CP932 or EUC-JP a pair is ordinary kana or
// kanji and only a longer sequence tells.
bool ShowsUtf8(const std::string& text, const std::string& charset) {
    if (IsAscii(text) || !IsUtf8(text)) return false;
    return charset == "CP1252" || HasLongSequence(text);
}

bool DecodesAll(const std::vector<TableText>& texts, const std::string& charset) {
    Recoder recoder("UTF-8", charset);
    return std::all_of(texts.begin(), texts.end(),
                       [&recoder](const TableText& text) { return recoder.Convert(text.bytes).has_value(); });
}

TableEncoding Guess(const std::vector<TableText>& texts) {
    if (texts.empty()) return {"UTF-8", EncodingBasis::PlainAscii};
    const auto notUtf8 = std::find_if(texts.begin(), texts.end(),
                                      [](const TableText& text) { return !IsUtf8(text.bytes); });
    if (notUtf8 == texts.end()) return {"UTF-8", EncodingBasis::Utf8Text};

    std::string sample;
    for (const TableText& text : texts) {
        if (!sample.empty() && sample.size() + text.bytes.size() > kSampleBytes) break;
        sample += text.bytes;
        sample += '\n';
    }
    const std::vector<std::string> ranked = RankCharsets(sample);
    // The likeliest that reads every text; when none does, the likeliest,
    // and the first text it cannot read is the error.
    std::string charset = ranked.front();
    for (const std::string& candidate : ranked) {
        if (DecodesAll(texts, candidate)) {
            charset = candidate;
            break;
        }
    }
    const auto utf8 = std::find_if(texts.begin(), texts.end(),
                                   [&charset](const TableText& text) { return ShowsUtf8(text.bytes, charset); });
    if (utf8 != texts.end())
        throw LayerError("属性表の文字は UTF-8 (" + utf8->place + ") とほかの符号化方式 (" + notUtf8->place +
                         ") が混ざっていて、一つの方式では読めません (--encoding で指定できます)");
    return {charset, EncodingBasis::Detector};
}

void CheckKnown(const std::string& charset) {
    if (!Recoder("UTF-8", charset).usable()) throw LayerError("属性表の符号化方式「" + charset + "」が分かりません");
}

}  // namespace

TableEncoding DecideTableEncoding(const DeclaredEncoding& declared,
                                  const std::function<std::vector<TableText>()>& texts) {
    TableEncoding encoding{"", EncodingBasis::Option};
    const std::string cpg = declared.cpg ? CharsetOfCodePage(declared.cpg->c_str()) : "";
    if (!declared.option.empty()) {
        encoding = {declared.option, EncodingBasis::Option};
    } else if (!cpg.empty()) {
        encoding = {cpg, EncodingBasis::CpgFile};
    } else {
        const std::string byte = CharsetOfCodePage(("LDID/" + std::to_string(declared.languageDriver)).c_str());
        if (!byte.empty())
            encoding = {byte, EncodingBasis::LanguageDriver};
        else
            return Guess(texts());
    }
    CheckKnown(encoding.charset);
    return encoding;
}

std::string GuessNote(const TableEncoding& encoding) {
    return "属性表に符号化方式の指定がないため、文字から " + encoding.charset +
           " と判断しました (違うときは --encoding で指定できます)";
}

}  // namespace kernmark::layer
