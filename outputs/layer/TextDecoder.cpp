/*
 * Checks and decodes table text: UTF-8 is validated by hand and passed through unchanged, while
 * any other encoding goes through the Recoder. The choice is made once, in the constructor, from
 * the encoding's name.
 */
#include "TextDecoder.h"

#include <algorithm>
#include <cctype>

namespace kernmark::layer {

bool NamesUtf8(const std::string& charset) {
    std::string upper = charset;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper == "UTF-8" || upper == "UTF8";
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Walks one character at a time, with the lead byte giving the length and the allowed range of the
// second byte. Empty text is valid.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        unsigned char low = 0x80;   // the range of the second byte, narrowed against
        unsigned char high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 80 AF would be an overlong "/": its second byte 80 is below A0, so it is refused.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Keeps the reads below inside the text: E6 9D has 2 bytes left where 3 are needed.
        if (text.size() - i < length) return false;
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// utf8_ is declared before recoder_ and so is set first, which the second initializer relies on.
// Spellings such as "utf8" reach the Recoder as "UTF-8".
TextDecoder::TextDecoder(const std::string& charset)
    : utf8_(NamesUtf8(charset)), recoder_("UTF-8", utf8_ ? "UTF-8" : charset) {}

std::optional<std::string> TextDecoder::Decode(std::string_view bytes) {
    if (utf8_) {
        if (!IsUtf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    return recoder_.Convert(bytes);
}

}  // namespace kernmark::layer
