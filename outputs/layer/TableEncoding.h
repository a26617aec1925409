#pragma once
// One encoding for all the text of a source's attribute table (field names
// and values), decided before any of it is decoded, in this order: the
// user's --encoding; the .cpg file; the language driver byte of the .dbf
// header; the text itself. Deciding text by text would misread both ways:
// Western accents decode as Shift-JIS kanji, and half-width katakana such
// as "ﾊｼ" (CA BC) happen to be valid UTF-8.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kernmark::layer {

// A field name or value with a byte of 0x80 or more (plain ASCII reads the
// same in every encoding a guess chooses from), once for each distinct text.
struct TableText {
    std::string bytes;
    std::string place;  // where it first occurs, in the user's words
};

// Reader: a source whose reader hands over UTF-8 (GDAL's fields), nothing to decide.
enum class EncodingBasis { Option, CpgFile, LanguageDriver, PlainAscii, Utf8Text, Detector, Reader };

struct TableEncoding {
    std::string charset;  // an iconv name
    EncodingBasis basis;
    int languageDriver = 0;  // the header's byte, for EncodingBasis::LanguageDriver
    // Judged from the text, which the user is told, with --encoding to
    // choose another.
    bool guessed() const { return basis == EncodingBasis::Utf8Text || basis == EncodingBasis::Detector; }
};

struct DeclaredEncoding {
    std::string option;              // --encoding, "" when not given
    std::optional<std::string> cpg;  // the .cpg's text, when there is one
    int languageDriver = 0;          // the header's byte
};

// The table's encoding. `texts` is asked for only when nothing declares one.
// LayerError when a declared name is not an encoding iconv knows, or when
// the text mixes UTF-8 with another encoding, so that no one encoding reads
// it (the message names a value of each kind).
TableEncoding DecideTableEncoding(const DeclaredEncoding& declared,
                                  const std::function<std::vector<TableText>()>& texts);

// The text of a guess, for the line on standard error.
std::string GuessNote(const TableEncoding& encoding);

// Where the encoding came from and how to choose another, for an error:
// "(CP932 は .cpg の指定です。--encoding で指定できます)".
std::string EncodingOrigin(const TableEncoding& encoding);

}  // namespace kernmark::layer
