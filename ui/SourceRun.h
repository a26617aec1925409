#pragma once
// The window's run of the file it names: a shapefile through shapelib, as
// it always was; a source of GDAL's extensions through kernmark-gdal-source,
// loaded only now, so that the window neither links GDAL nor loads it for
// a shapefile.

#include <string>

#include "conversion/MakeCenterTable.h"

namespace kernmark::ui {

// As MakeCenterTable. Without the module, the file is one the window cannot
// open (its line on standard output), and the box says which package reads
// it. The window has no way to choose a layer: a source of several is the
// run's error, naming them.
void ConvertFile(const std::string& path, RunUserInterface& ui, const RunSettings& settings);

}  // namespace kernmark::ui
