/*
 * Routes a path by its extension alone: the text after the last dot is lowercased and looked up in
 * one fixed list, which callers can also get.
 */
#include "SourceModule.h"

#include <algorithm>
#include <cctype>

namespace kernmark {

bool GoesToGdal(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so dir.gpkg/city has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::vector<std::string>& known = GdalExtensions();
    return std::find(known.begin(), known.end(), extension) != known.end();
}

const std::vector<std::string>& GdalExtensions() {
    static const std::vector<std::string> extensions = {"gpkg", "geojson", "json", "fgb", "gml", "kml", "sqlite"};
    return extensions;
}

}  // namespace kernmark
