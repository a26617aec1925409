#pragma once

#include <string>

namespace kernmark {

// The path with the extension of its last component cut off ("/data/city.shp"
// gives "/data/city"; a name without "." is kept whole). The files the tool
// writes beside a shapefile, its table and its outputs, are named from it.
inline std::string PathWithoutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < nameStart ? path : path.substr(0, dot);
}

}  // namespace kernmark
