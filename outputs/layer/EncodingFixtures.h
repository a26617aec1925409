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
// Polish and Czech towns (CP1250, ISO-8859-2), Russian cities (CP1251,
// KOI8-R, ISO-8859-5), Greek (CP1253, ISO-8859-7), Turkish (CP1254), German
// names with € (ISO-8859-15), Korean (CP949, EUC-KR), Chinese in simplified
// (GBK, GB18030) and traditional characters (Big5), "太原" among the
// simplified ones (its GBK bytes are valid UTF-8).
std::vector<std::string> PolishCzechNames();
// Romanian towns with ş and ţ, which ISO-8859-2 holds at bytes Latin-1
// reads as the letters º and þ.
std::vector<std::string> RomanianNames();
std::vector<std::string> RussianNames();
std::vector<std::string> GreekNames();
std::vector<std::string> TurkishNames();
std::vector<std::string> GermanEuroNames();
std::vector<std::string> KoreanNames();
std::vector<std::string> SimplifiedChineseNames();
std::vector<std::string> TraditionalChineseNames();

// `text` (UTF-8) in `charset`; throws when the charset cannot hold it.
std::string Encoded(const std::string& text, const std::string& charset);
std::vector<std::string> Encoded(const std::vector<std::string>& texts, const std::string& charset);

// a's texts, then b's.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b);

}  // namespace kernmark::layer::testing
