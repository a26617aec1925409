#pragma once
// Decodes the text of a source's attribute table (field names and values)
// into UTF-8, in the encoding the table names. Where it names none, as in
// much Japanese data, each text on its own is taken as UTF-8 when it is
// valid UTF-8, and as Shift-JIS (CP932) otherwise. (A short run of
// half-width katakana can happen to be valid UTF-8 too; the rule is the
// usual one, and a .cpg settles any doubt.)

#include <optional>
#include <string>
#include <string_view>

#include "Recoder.h"

namespace kernmark::layer {

bool IsUtf8(std::string_view text);

class TextDecoder {
public:
    // `charset` as from CharsetOfCodePage: an iconv name, or "" when the
    // table names none.
    explicit TextDecoder(const std::string& charset);

    // False when iconv does not know the named encoding.
    bool usable() const { return utf8_ || recoder_.usable(); }

    // Null when `bytes` is not text of the encoding.
    std::optional<std::string> Decode(std::string_view bytes);

private:
    bool guess_;  // the table names no encoding
    bool utf8_;   // it names UTF-8
    Recoder recoder_;
};

}  // namespace kernmark::layer
