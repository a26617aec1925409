#include "CommonRepertoire.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

namespace kernmark::layer {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

const char* StandardOf(const std::string& charset) {
    if (charset == "GB18030" || charset == "GBK") return "GB2312";
    // ICU's EUC-KR is KS X 1001 alone; its KSC_5601 takes UHC's syllables too.
    if (charset == "CP949" || charset == "EUC-KR") return "EUC-KR";
    return nullptr;
}

}  // namespace

bool WithinCommonRepertoire(const std::string& charset, std::string_view utf8) {
    const char* standard = StandardOf(charset);
    if (!standard) return true;
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> text(utf8.size() + 1);
    int32_t length = 0;
    u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return false;
    const std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(standard, &status));
    if (U_FAILURE(status)) return true;  // no table to judge by: the reading stands as the detector judged it
    // A character the standard does not hold stops the conversion, rather
    // than becoming a substitute or a fallback.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFallback(converter.get(), false);
    std::vector<char> out(static_cast<std::size_t>(length) * 4 + 8);
    ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), text.data(), length, &status);
    return U_SUCCESS(status);
}

}  // namespace kernmark::layer
