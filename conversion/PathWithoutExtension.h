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

// The same for one layer chosen from a source of several ("/data/city.gpkg"
// and "roads" give "/data/city_roads"), so that the files of its layers lie
// side by side; what a file name cannot hold in the layer's name is "_".
inline std::string PathWithLayer(const std::string& sourcePath, const std::string& layer) {
    std::string safe = layer;
    for (char& c : safe)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    return PathWithoutExtension(sourcePath) + "_" + safe;
}

}  // namespace kernmark
