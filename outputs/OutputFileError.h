#pragma once
// The words for a file of an output (a layer, a picture) that cannot be
// written. They are the table's, but for a full disk: the table keeps the
// code its users know ("I/O エラー (112)"), an output says what happened.

#include <string>

namespace kernmark::outputs {

std::string OutputFileErrorMessage(int errnoValue);

// Whether the file system holding `path` (a file or a folder) has no room
// left: where a library reports a failed write in its own words and keeps
// errno to itself, this tells a full disk from other failures.
bool DiskIsFull(const std::string& path);

}  // namespace kernmark::outputs
