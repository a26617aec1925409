#include "KetaText.h"

#include <cstdint>
#include <string>

namespace kernmark::ui {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of a hex prefix at the start of `s`: "$", "x", "X", "0x", "0X"; 0 if none.
std::size_t HexPrefixLength(std::string_view s) {
    if (s.starts_with("0x") || s.starts_with("0X")) return 2;
    if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) return 1;
    return 0;
}

std::optional<std::int64_t> ParseHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t pattern = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return std::nullopt;
        pattern = pattern << 4 | static_cast<std::uint32_t>(d);
    }
    return static_cast<std::int32_t>(pattern);
}

// Magnitude of a decimal text, stopping as soon as it cannot fit in 32 bits
// with either sign, so long runs of digits cannot overflow.
std::optional<std::int64_t> ParseDecimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<int> ParseKetaText(std::string_view original) {
    // Other programs write hex as "0x..": turn that into the "$" form first,
    // but only when something follows the prefix.
    std::string text(original);
    if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
        // "0x" becomes "$" by dropping the "0" and overwriting the "x":
        // string::replace draws a false -Wrestrict alarm from GCC 12.
        text.erase(0, 1);
        text.front() = '$';
    }

    std::string_view s = text;
    while (s.starts_with(' ')) s.remove_prefix(1);
    bool negative = false;
    if (s.starts_with('-') || s.starts_with('+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }

    if (const std::size_t prefix = HexPrefixLength(s); prefix > 0) {
        const auto pattern = ParseHex(s.substr(prefix));
        if (!pattern) return std::nullopt;
        // Negating the pattern -2147483648 wraps to itself, as 32-bit arithmetic does.
        const auto v = static_cast<std::uint32_t>(*pattern);
        return static_cast<std::int32_t>(negative ? 0u - v : v);
    }

    const auto magnitude = ParseDecimal(s);
    if (!magnitude) return std::nullopt;
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

int KetaFromText(std::string_view text, int fallback) { return ParseKetaText(text).value_or(fallback); }

}  // namespace kernmark::ui
