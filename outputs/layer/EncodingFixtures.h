#pragma once
// Names as real attribute tables hold them, for the tests of how a table's
// encoding is decided and read: a few dozen each, since a charset detector
// judges a whole file, and a file holds many names.

#include <string>
#include <vector>

namespace kernmark::layer::testing {

// Tokyo's wards, cities, towns and villages, one of them in half-width
// katakana ("ﾊｼ", which in CP932 is CA BC, a valid UTF-8 pair).
std::vector<std::string> JapaneseNames();
// Places of Brazil, Portugal, France, Spain and beyond, with their accents,
// "Peña Señora €" among them.
std::vector<std::string> WesternNames();

// `text` (UTF-8) in `charset`; throws when the charset cannot hold it.
std::string Encoded(const std::string& text, const std::string& charset);
std::vector<std::string> Encoded(const std::vector<std::string>& texts, const std::string& charset);

// a's texts, then b's.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b);

}  // namespace kernmark::layer::testing
