#include "TextBox.h"

#include <algorithm>
#include <cstdint>

namespace kernmark {

namespace {

// The next code point of `text` from `at`, which it moves on; a byte that
// starts no valid sequence counts as one character of its own.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && lead < 0xC0) return 0xFFFD;
    std::uint32_t c = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
    for (; more > 0; --more) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
    }
    return c;
}

// Half an em: what a Japanese font sets half-width.
bool HalfWidth(std::uint32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xFFE8 && c <= 0xFFEE);
}

}  // namespace

std::optional<LabelBox> TextBox(std::string_view utf8, bool vertical) {
    double longest = 0;
    double line = 0;
    double lines = 0;
    double lastWithText = 0;  // lines up to the last one that sets something
    bool any = false;
    auto endLine = [&] {
        ++lines;
        if (line > 0) lastWithText = lines;
        longest = std::max(longest, line);
        line = 0;
    };
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::uint32_t c = NextCodePoint(utf8, at);
        if (c == '\r') {
            if (at < utf8.size() && utf8[at] == '\n') ++at;
            endLine();
        } else if (c == '\n') {
            endLine();
        } else if (c >= 0x20) {
            line += HalfWidth(c) ? 0.5 : 1;
            any = any || c != ' ';
        }
    }
    endLine();
    if (!any) return std::nullopt;
    // Trailing empty lines (a field padded with line breaks) set nothing.
    lines = lastWithText;
    if (vertical) return LabelBox{lines, longest};
    return LabelBox{longest, lines};
}

}  // namespace kernmark
