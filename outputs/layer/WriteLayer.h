#pragma once
// --layer: the table's points as a GIS layer beside it (NAME_points.gpkg,
// .geojson or .shp), one feature per row, in row order, with the source's
// attributes and coordinate system. A row without an inside point gets a
// null geometry and no leng_a. A table whose records and shapes do not pair
// up gives a note and an incomplete layer; anything that keeps the layer
// from holding what the source holds is the error, and nothing is written.

#include "outputs/OutputModule.h"

namespace kernmark::layer {

outputs::OutputResult WriteLayer(const outputs::OutputRequest& request);

}  // namespace kernmark::layer
