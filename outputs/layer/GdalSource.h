#pragma once
// Any layer of polygons or lines that GDAL opens as a vector dataset, as a
// shape source: polygons and multipolygons (curves made linear) become a
// shape's rings, lines and multilines its parts; Z and M are left out; an
// empty or missing geometry is a shape without vertices, as a null shape.
// The bounds come from the geometries themselves, never from what the file
// stores about them.

#include <string>

#include "input/SourceModule.h"

namespace kernmark::layer {

SourceOpening OpenGdalSource(const std::string& path, const std::string& layerName, int threads);

}  // namespace kernmark::layer
