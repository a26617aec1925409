#pragma once
// Where an output beside the table goes: the shapefile's path with its
// extension replaced by "_points" (the table's own rule for its ".csv"), so
// that an output never takes the name of the shapefile or of one of its
// sidecar files.

#include <string>

namespace kernmark::outputs {

// "/data/city.shp" -> "/data/city_points"; the caller adds the extension.
inline std::string PointsBase(const std::string& shapePath) {
    const std::size_t slash = shapePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = shapePath.rfind('.');
    const std::size_t end = dot == std::string::npos || dot < nameStart ? shapePath.size() : dot;
    return shapePath.substr(0, end) + "_points";
}

}  // namespace kernmark::outputs
