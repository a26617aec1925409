#include "CharsetDetector.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Recoder.h"

namespace kernmark::layer {

namespace {

struct Name {
    const char* detected;  // the detector's name
    const char* charset;   // ours
    const char* twin;      // a sibling the detector does not tell apart, or null
};
// clang-format off
constexpr Name kNames[] = {
    {"ISO-8859-1", "CP1252", "ISO-8859-15"},
    {"windows-1252", "CP1252", "ISO-8859-15"},
    {"ISO-8859-2", "ISO-8859-2", "CP1250"},
    {"windows-1250", "CP1250", "ISO-8859-2"},
    {"ISO-8859-5", "ISO-8859-5", nullptr},
    {"windows-1251", "CP1251", nullptr},
    {"KOI8-R", "KOI8-R", nullptr},
    {"ISO-8859-6", "ISO-8859-6", nullptr},
    {"windows-1256", "CP1256", nullptr},
    {"ISO-8859-7", "ISO-8859-7", "CP1253"},
    {"windows-1253", "CP1253", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8", "CP1255"},
    {"ISO-8859-8-I", "ISO-8859-8", "CP1255"},
    {"windows-1255", "CP1255", "ISO-8859-8"},
    {"ISO-8859-9", "CP1254", nullptr},
    {"windows-1254", "CP1254", nullptr},
    {"Shift_JIS", "CP932", nullptr},
    {"EUC-JP", "EUC-JP", nullptr},
    {"EUC-KR", "CP949", nullptr},
    {"GB18030", "GB18030", nullptr},
    {"Big5", "BIG5", nullptr},
    {"UTF-8", "UTF-8", nullptr},
};
// clang-format on

const Name* NameOf(const char* detected) {
    for (const Name& name : kNames)
        if (std::strcmp(name.detected, detected) == 0) return &name;
    return nullptr;
}

// An encoding a .dbf can be in: ASCII (dBase's own bytes) reads as ASCII.
bool KeepsAscii(const char* detected) {
    Recoder recoder("UTF-8", detected);
    const std::string ascii = "NAME_no 09 -.,";
    return recoder.usable() && recoder.Convert(ascii) == ascii;
}

struct DetectorClose {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

void Add(std::vector<DetectedCharset>& found, const std::string& charset, int confidence) {
    const auto known = std::find_if(found.begin(), found.end(),
                                    [&charset](const DetectedCharset& d) { return d.charset == charset; });
    if (known == found.end())
        found.push_back({charset, confidence});
    else
        known->confidence = std::max(known->confidence, confidence);
}

}  // namespace

std::vector<DetectedCharset> DetectCharsets(std::string_view sample) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorClose> detector(ucsdet_open(&status));
    if (U_FAILURE(status)) return {};
    // Every charset the detector knows, those it leaves out by default too.
    UEnumeration* all = ucsdet_getAllDetectableCharsets(detector.get(), &status);
    while (const char* name = U_SUCCESS(status) ? uenum_next(all, nullptr, &status) : nullptr)
        ucsdet_setDetectableCharset(detector.get(), name, true, &status);
    if (all) uenum_close(all);
    status = U_ZERO_ERROR;
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = U_SUCCESS(status) ? ucsdet_detectAll(detector.get(), &count, &status) : nullptr;
    std::vector<DetectedCharset> found;
    std::vector<DetectedCharset> twins;
    for (int32_t i = 0; matches && U_SUCCESS(status) && i < count; ++i) {
        const char* detected = ucsdet_getName(matches[i], &status);
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (!detected || U_FAILURE(status)) break;
        const Name* name = NameOf(detected);
        if (name) {
            Add(found, name->charset, confidence);
            if (name->twin) twins.push_back({name->twin, confidence});
        } else if (KeepsAscii(detected)) {
            Add(found, detected, confidence);
        }
    }
    // Too little text for the detector to name any: every encoding it
    // knows, alike, for the text to decide or the choice to be refused.
    if (found.empty() && twins.empty())
        for (const Name& name : kNames) Add(found, name.charset, 0);
    // Twins after the detector's own answers, so that at equal confidence
    // its own comes first.
    for (const DetectedCharset& twin : twins) Add(found, twin.charset, twin.confidence);
    std::stable_sort(found.begin(), found.end(),
                     [](const DetectedCharset& a, const DetectedCharset& b) { return a.confidence > b.confidence; });
    return found;
}

}  // namespace kernmark::layer
