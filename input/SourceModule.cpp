#include "SourceModule.h"

#include <algorithm>
#include <cctype>

namespace kernmark {

bool GoesToGdal(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* known : {"gpkg", "geojson", "json", "fgb", "gml", "kml", "sqlite"})
        if (extension == known) return true;
    return false;
}

}  // namespace kernmark
