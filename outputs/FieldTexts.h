#pragma once
// What kernmark-cli asks of the layer's module (kernmark-layer.so) for
// --box-text: one field's text of every record of a shapefile's .dbf, read
// in the one encoding the layer reads the table in, so that the main
// package stays without GDAL and ICU. Module and program come from one
// build (the output modules' build stamp), so C++ types cross between them.

#include <optional>
#include <string>
#include <vector>

namespace kernmark::outputs {

struct FieldTexts {
    // One per record, UTF-8; none for a null value. A number, date or
    // logical field's value is its text as the .dbf holds it.
    std::vector<std::optional<std::string>> texts;
    // Empty when read; else the message for the user (no .dbf, no such
    // field, text of no one encoding).
    std::string error;
    // Lines for standard error after the file's name (an encoding judged
    // from the text, as the layer says it).
    std::vector<std::string> notes;
};

// `encoding` is --encoding's value, "" when not given.
using ReadFieldTextsFunction = FieldTexts (*)(const std::string& shapePath, const std::string& field,
                                              const std::string& encoding);
inline constexpr const char* kReadFieldTextsSymbol = "KernmarkReadFieldTexts";

}  // namespace kernmark::outputs
