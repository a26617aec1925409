#include "EncodingGuess.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "CommonRepertoire.h"
#include "Plausibility.h"
#include "TextDecoder.h"

namespace kernmark::layer {

namespace {

// The texts shown of each contender, and the most characters of each.
constexpr std::size_t kShownTexts = 3;
constexpr std::size_t kShownCharacters = 24;
// The contenders named, the likeliest first.
constexpr std::size_t kShownContenders = 5;
// At most one text in this many may read implausibly.
constexpr std::size_t kMostImplausible = 10;

struct Reading {
    std::string charset;
    int confidence;
    std::vector<std::string> texts;  // UTF-8, one per table text
    int implausible = 0;
};

std::optional<Reading> ReadAll(const std::vector<TableText>& texts, const DetectedCharset& candidate) {
    TextDecoder decoder(candidate.charset);
    if (!decoder.usable()) return std::nullopt;
    Reading reading{candidate.charset, candidate.confidence, {}};
    for (const TableText& text : texts) {
        std::optional<std::string> decoded = decoder.Decode(text.bytes);
        if (!decoded) return std::nullopt;
        if (!ReadsPlausibly(*decoded) || !WithinCommonRepertoire(candidate.charset, *decoded)) ++reading.implausible;
        reading.texts.push_back(std::move(*decoded));
    }
    return reading;
}

std::string Shortened(const std::string& utf8) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && characters++ == kShownCharacters)
            return utf8.substr(0, i) + "…";
    return utf8;
}

}  // namespace

EncodingGuess GuessEncoding(const std::vector<TableText>& texts, const std::vector<DetectedCharset>& candidates) {
    std::vector<Reading> readings;
    for (const DetectedCharset& candidate : candidates)
        if (std::optional<Reading> reading = ReadAll(texts, candidate)) readings.push_back(std::move(*reading));
    // A reading that misreads more than one text in ten is no reading:
    // bytes of a wrong encoding that happen to decode (every byte is a
    // character of KOI8-R) read as garbage.
    const auto many = static_cast<int>(texts.size() / kMostImplausible);
    std::erase_if(readings, [many](const Reading& r) { return r.implausible > many; });
    if (readings.empty()) return {};
    const int fewest = std::min_element(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
                           return a.implausible < b.implausible;
                       })->implausible;
    std::erase_if(readings, [fewest](const Reading& r) { return r.implausible > fewest; });
    // Valid UTF-8 beyond ASCII by chance is rare, once plausible: it decides.
    for (const Reading& reading : readings)
        if (NamesUtf8(reading.charset)) return {reading.charset, {}};
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.confidence > b.confidence; });
    const Reading& first = readings.front();
    EncodingGuess guess{first.charset, {first.charset}};
    for (std::size_t i = 1; i < readings.size(); ++i)
        if (first.confidence - readings[i].confidence <= kClearLead && readings[i].texts != first.texts)
            guess.contenders.push_back(readings[i].charset);
    if (guess.contenders.size() > 1)
        guess.charset.clear();
    else
        guess.contenders.clear();
    return guess;
}

std::string RefusalMessage(const std::vector<TableText>& texts, const std::vector<std::string>& contenders) {
    std::deque<TextDecoder> decoders;  // not movable
    const std::size_t named = std::min(contenders.size(), kShownContenders);
    for (std::size_t i = 0; i < named; ++i) decoders.emplace_back(contenders[i]);
    // The first texts the contenders read differently.
    std::vector<std::vector<std::string>> shown(named);
    for (const TableText& text : texts) {
        std::vector<std::string> read;
        for (TextDecoder& decoder : decoders) read.push_back(decoder.Decode(text.bytes).value_or("?"));
        if (std::all_of(read.begin(), read.end(), [&read](const std::string& r) { return r == read.front(); }))
            continue;
        for (std::size_t i = 0; i < read.size(); ++i) shown[i].push_back(Shortened(read[i]));
        if (shown.front().size() == kShownTexts) break;
    }
    std::string message = "属性表の符号化方式を文字から一つに決められません:";
    for (std::size_t i = 0; i < named; ++i) {
        message += (i == 0 ? " " : "、") + contenders[i] + " なら「";
        for (std::size_t k = 0; k < shown[i].size(); ++k) message += (k == 0 ? "" : " / ") + shown[i][k];
        message += "」";
    }
    if (contenders.size() > named) message += "、ほか " + std::to_string(contenders.size() - named) + " 通り";
    return message + " (--encoding NAME で指定してください)";
}

}  // namespace kernmark::layer
