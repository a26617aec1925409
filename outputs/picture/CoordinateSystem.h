#pragma once
// Whether a shapefile's X and Y are longitude and latitude, which decides
// whether the picture shortens its x axis.

#include <optional>
#include <string>

#include "PictureFrame.h"

namespace kernmark::picture {

// The text of the .prj beside the .shp (NAME.prj or NAME.PRJ); nothing when
// there is none, or it cannot be read, or it is empty.
std::optional<std::string> ReadProjectionText(const std::string& shapePath);

// Longitude and latitude: the .prj is a geographic coordinate system (a
// GEOGCS without a PROJCS around it), or, without a .prj, the bounds lie
// within +-180 / +-90, which projected coordinates in metres or feet almost
// never do.
bool IsLongitudeLatitude(const std::optional<std::string>& projectionText, const MapBounds& bounds);

}  // namespace kernmark::picture
