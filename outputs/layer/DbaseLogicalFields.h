#pragma once
// GDAL writes no logical field into a .dbf (it stores a boolean as a
// number), so a layer writes a logical field as text of one character, T,
// F or ? (dBase's null), which is what a logical field holds, and then
// marks the field as logical ('L') in the table's header.

#include <string>
#include <vector>

namespace kernmark::layer {

// Marks fields `fields` (numbers from 0) of the .dbf at `path` logical.
// LayerError, in the words of a file error, when the file cannot be
// changed, and when a field is not text of one character.
void MarkLogicalFields(const std::string& path, const std::vector<int>& fields);

}  // namespace kernmark::layer
