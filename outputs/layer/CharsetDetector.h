#pragma once
// Which encodings a table's text may be in, with ICU's charset detector's
// confidence in each, judged from how plausibly the text reads in it: the
// byte values alone cannot tell, since Western accents (ç ã) pair up into
// Shift-JIS kanji and Shift-JIS kana bytes are Latin-1 letters.

#include <string>
#include <string_view>
#include <vector>

namespace kernmark::layer {

struct DetectedCharset {
    std::string charset;  // an iconv name
    int confidence;       // ICU's, 0 to 100
};

// Every encoding the detector names for `sample`, most confident first, as
// iconv names. A name is merged into a true superset of it (ISO-8859-1 and
// windows-1252 into CP1252, ISO-8859-9 into CP1254, EUC-KR into CP949,
// Shift_JIS into CP932), keeping the higher confidence; encodings that
// place letters at other bytes stay apart (ISO-8859-2 and CP1250). The
// detector cannot tell a code page from its ISO twin without the bytes
// 0x80-0x9F, nor knows ISO-8859-15, so each such twin comes along at the
// same confidence, for the text to decide or the choice to be refused.
// Encodings that do not keep ASCII as ASCII (EBCDIC, UTF-16), which no
// .dbf is in, are left out. Where the detector names none (too little
// text), every encoding it knows, at confidence 0.
std::vector<DetectedCharset> DetectCharsets(std::string_view sample);

}  // namespace kernmark::layer
