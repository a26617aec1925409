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
// "/tmp/out/city_points"); the caller adds the extension.
inline std::string PointsBase(const std::string& shapePath, const std::string& outputFolder = {}) {
    return PathWithoutExtension(PlacedIn(shapePath, outputFolder)) + "_points";
}

}  // namespace kernmark::outputs
