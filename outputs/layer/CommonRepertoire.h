#pragma once
// Whether a reading in GB18030 or CP949 keeps to the characters of the
// national standard beneath it, GB 2312 or KS X 1001, which is what names
// in those encodings nearly always hold. Shift-JIS kanji read as either
// fall beyond it: the standards' codes are two bytes of 0xA1-0xFE, and most
// kanji have a lead byte of 0x88-0x9F or a trail byte below 0xA1, the
// extensions' codes. So a Japanese table of a few kanji names reads as
// GBK's rare characters (千代田区 as 愮戙揷嬫), which the detector alone
// cannot tell from Chinese.

#include <string>
#include <string_view>

namespace kernmark::layer {

// `utf8` as `charset` read it: false when `charset` is GB18030 (or GBK) and
// the text needs characters beyond GB 2312, or CP949 (or EUC-KR) and it
// needs characters beyond KS X 1001; true for every other charset.
bool WithinCommonRepertoire(const std::string& charset, std::string_view utf8);

}  // namespace kernmark::layer
