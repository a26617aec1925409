#pragma once
// The files that travel with a .shp (.dbf, .prj, ...) share its name, with
// their extension in lower or upper case, as shapelib looks for them.

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace kernmark {

// The existing file beside `shapePath` with extension `extension` (lower
// case, without the dot) or its upper-case form; "" when there is neither.
inline std::string SidecarFile(const std::string& shapePath, const std::string& extension) {
    // shapelib's rule: the extension is what follows the last "." after the last "/" or "\".
    const std::size_t separator = shapePath.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = shapePath.rfind('.');
    const std::string base = dot == std::string::npos || dot < nameStart ? shapePath : shapePath.substr(0, dot);

    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const std::string& candidate : {base + "." + extension, base + "." + upper}) {
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    }
    return "";
}

}  // namespace kernmark
