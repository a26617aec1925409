#pragma once

#include <string>

namespace kernmark {

// Where a file named after `path` goes: beside it, or, with `folder` (the
// run's output folder), under the same name in that folder, so that a
// caller that must not write beside the user's source (a GIS plugin, a
// read-only data folder) still gets the names it knows.
inline std::string PlacedIn(const std::string& path, const std::string& folder) {
    if (folder.empty()) return path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace kernmark
