#pragma once
// Whether a text, as one encoding reads it, looks like text a person wrote.
// A wrong encoding of the right script family cannot be caught this way,
// but most wrong readings leave marks no real name has: a symbol glued to
// a letter ("Ã©", "£ód"), a capital inside a word ("ódŸ"), letters of two
// alphabets in one word, half-width katakana among kanji ("譚ｱ"), a lone
// accented letter standing as a whole word ("Ŷ", which is "ﾅｶ" in CP932),
// control and unassigned characters.

#include <string_view>

namespace kernmark::layer {

// `text` is UTF-8; text that is not reads as implausible.
bool ReadsPlausibly(std::string_view text);

}  // namespace kernmark::layer
