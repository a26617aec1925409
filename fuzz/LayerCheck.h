#pragma once
// What --layer reads from a source's attribute table (.dbf), .cpg and .prj
// on a fuzz input, and what must hold whatever the bytes are: the reading
// ends with a table and each format's plan of fields, or with one of our
// own errors; no descriptor stays open; every name and text is valid UTF-8;
// each format's field names are distinct without regard to case, keep
// clear of the format's own columns and fit a dBase name's 10 bytes in the
// encoding the layer stores; a dBase field is as wide as each of its
// values; a shape past the table's end has no attributes; a second
// reading gives the same; an encoding judged from the text reads the same
// when the user names it; and a refusal to judge names two encodings or
// more, each of which reads every text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LayerInput.h"
#include "outputs/layer/LayerFormat.h"
#include "outputs/layer/LayerPlan.h"
#include "outputs/layer/SourceTable.h"

namespace kernmark::fuzz {

// Writes t.dbf (and t.cpg, t.prj) into `folder` and reads them as the
// layer does; what was read, in words, or the error. What breaks a rule
// goes to `problem`.
std::string ReadLayerFiles(const std::string& folder, const LayerInput& input, std::string& problem);

// The rules one format's plan keeps for `rows` of `table`; what is broken,
// or "".
std::string CheckPlan(const layer::LayerFormat& format, const layer::LayerPlan& plan, layer::SourceTable& table,
                      const std::vector<outputs::PointRow>& rows);

// Decodes, reads twice, checks and compares. Empty when all is well.
std::string CheckLayerInput(const std::string& folder, const std::uint8_t* data, std::size_t size);

}  // namespace kernmark::fuzz
