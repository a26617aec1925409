#pragma once
// Which legacy encoding a table's text is most likely in, judged by ICU's
// charset detector from how plausible the text reads in each: the byte
// values alone cannot tell, since Western accents (ç ã) pair up into
// Shift-JIS kanji and Shift-JIS kana bytes are Latin-1 letters.

#include <string>
#include <string_view>
#include <vector>

namespace kernmark::layer {

// The encodings a guess chooses from, as iconv names them: Shift-JIS as
// Windows writes it, EUC-JP, and the Western code page (CP1252, which the
// detector calls ISO-8859-1 when no byte of 0x80-0x9F occurs).
inline constexpr const char* kGuessedCharsets[] = {"CP932", "EUC-JP", "CP1252"};

// Every one of kGuessedCharsets, most likely first for `sample`. Ties, and
// encodings the detector does not name, keep the order of kGuessedCharsets.
std::vector<std::string> RankCharsets(std::string_view sample);

}  // namespace kernmark::layer
