#pragma once
// Where an output beside the table goes: the shapefile's path with its
// extension replaced by "_points" (the table's own rule for its ".csv"), so
// that an output never takes the name of the shapefile or of one of its
// sidecar files.

#include <string>

#include "conversion/PathWithoutExtension.h"

namespace kernmark::outputs {

// "/data/city.shp" -> "/data/city_points"; the caller adds the extension.
inline std::string PointsBase(const std::string& shapePath) { return PathWithoutExtension(shapePath) + "_points"; }

// For a layer chosen from a source of several, as its table is named
// ("/data/city.gpkg", "roads" -> "/data/city_roads_points"); `layer` empty
// for a source of one layer.
inline std::string PointsBase(const std::string& sourcePath, const std::string& layer) {
    return layer.empty() ? PointsBase(sourcePath) : PathWithLayer(sourcePath, layer) + "_points";
}

}  // namespace kernmark::outputs
