#pragma once
// Decodes the text of a source's attribute table (field names and values)
// into UTF-8, from the one encoding decided for the table (TableEncoding).

#include <optional>
#include <string>
#include <string_view>

#include "Recoder.h"

namespace kernmark::layer {

bool IsUtf8(std::string_view text);
bool IsAscii(std::string_view text);

// Whether an iconv name is UTF-8's ("UTF-8", "utf8", ...).
bool NamesUtf8(const std::string& charset);

class TextDecoder {
public:
    // `charset`: an iconv name.
    explicit TextDecoder(const std::string& charset);

    // False when iconv does not know the encoding.
    bool usable() const { return utf8_ || recoder_.usable(); }

    // Null when `bytes` is not text of the encoding.
    std::optional<std::string> Decode(std::string_view bytes);

private:
    bool utf8_;  // checked, not converted
    Recoder recoder_;
};

}  // namespace kernmark::layer
