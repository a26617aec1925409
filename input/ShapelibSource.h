#pragma once
// A shapefile as a shape source, read by shapelib through the buffered
// file layer (ShapeFileReader.h). shapelib reads a record as long as the
// .shx says it is; this source also refuses one whose declared parts and
// points do not fit in what the .shp holds of it (the record's own header
// and the file's end), which shapelib would fill from memory it never read.

#include <memory>
#include <string>

#include "ShapeSource.h"

namespace kernmark {

// Null when shapelib cannot open the file (missing, unreadable, not a
// shapefile). The path goes to shapelib unchanged; it finds the .shp and
// .shx beside it whatever the extension given.
std::unique_ptr<ShapeSource> OpenShapelibSource(const std::string& path);

}  // namespace kernmark
