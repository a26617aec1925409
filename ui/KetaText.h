#pragma once

#include <optional>
#include <string_view>

namespace kernmark::ui {

// The remembered decimals choice as the settings file holds it: decimal
// digits within the signed 32-bit range, or up to eight hex digits after
// "$", "x", "0x" (either case), read as a 32-bit pattern so "$FFFFFFFF" is -1.
// Leading spaces and one sign are allowed. Anything else, including an empty
// text, gives no value.
std::optional<int> ParseKetaText(std::string_view text);

// ParseKetaText, with `fallback` for a text that is not a number.
int KetaFromText(std::string_view text, int fallback);

}  // namespace kernmark::ui
