#pragma once
// Where an output beside the table goes: the shapefile's path with its
// extension replaced by "_points" (the table's own rule for its ".csv"), so
// that an output never takes the name of the shapefile or of one of its
// sidecar files.

#include <string>

#include "conversion/OutputFolder.h"
#include "conversion/PathWithoutExtension.h"

namespace kernmark::outputs {

// "/data/city.shp" -> "/data/city_points" (with the output folder "/tmp/out",
// "/tmp/out/city_points"); for a layer chosen from a source of several, as
// its table is named ("/data/city.gpkg", "roads" -> "/data/city_roads_points");
// `layer` empty for a source of one layer. The caller adds the extension.
inline std::string PointsBase(const std::string& sourcePath, const std::string& outputFolder = {},
                              const std::string& layer = {}) {
    const std::string placed = PlacedIn(sourcePath, outputFolder);
    return (layer.empty() ? PathWithoutExtension(placed) : PathWithLayer(placed, layer)) + "_points";
}

}  // namespace kernmark::outputs
