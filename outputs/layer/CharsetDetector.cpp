/*
 * Ranks the candidate encodings by the confidence ICU gives each for a sample. Each candidate
 * starts at zero, ICU's matches are translated to our names and raise the scores, and a stable
 * sort puts the highest first. A failure in ICU thus still yields the full list.
 */
#include "CharsetDetector.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kernmark::layer {

namespace {

// The detector's name for an encoding, as one of ours; null for others.
const char* OurCharset(const char* detected) {
    if (std::strcmp(detected, "Shift_JIS") == 0) return "CP932";
    if (std::strcmp(detected, "EUC-JP") == 0) return "EUC-JP";
    // Both names share one entry because CP1252 differs from ISO-8859-1 only in bytes 0x80-0x9F.
    if (std::strcmp(detected, "ISO-8859-1") == 0 || std::strcmp(detected, "windows-1252") == 0) return "CP1252";
    return nullptr;
}

struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

}  // namespace

std::vector<std::string> RankCharsets(std::string_view sample) {
    struct Ranked {
        std::string charset;
        int confidence = 0;
    };
    std::vector<Ranked> ranked;
    for (const char* charset : kGuessedCharsets) ranked.push_back({charset});

    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_SUCCESS(status)) ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    // The array and its matches belong to the detector: they are not freed here and last only
    // while it is open.
    const UCharsetMatch** matches = U_SUCCESS(status) ? ucsdet_detectAll(detector.get(), &count, &status) : nullptr;
    for (int32_t i = 0; matches && U_SUCCESS(status) && i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        const char* ours = name && U_SUCCESS(status) ? OurCharset(name) : nullptr;
        if (!ours) continue;
        // Two detector names lead to CP1252, so the higher confidence is kept: 30 and 55, in
        // either order, leave 55.
        for (Ranked& r : ranked)
            if (r.charset == ours)
                r.confidence = std::max(r.confidence, int{ucsdet_getConfidence(matches[i], &status)});
    }
    // Without an answer (the detector failed) the fixed order stands.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.confidence > b.confidence; });
    std::vector<std::string> charsets;
    for (const Ranked& r : ranked) charsets.push_back(r.charset);
    return charsets;
}

}  // namespace kernmark::layer
