#pragma once
// Replaces a file's whole contents in one step, for a file other programs
// share: readers see the old contents or the new, never half of either.

#include <string>

namespace kernmark::ui {

// Writes `bytes` to a temporary file in the same folder and renames it over
// `path`. The new file keeps the old one's owner, group and mode (a new one
// gets what the umask leaves of 0666), a symbolic link stays a link and its
// last target is replaced, and a missing folder is created. A file the user
// may not write, or whose owner cannot be kept, is left alone. False when
// the file was not replaced; nothing of the attempt is then left behind.
bool ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace kernmark::ui
