#pragma once
// What kernmark-cli asks of the module that opens sources through GDAL
// (kernmark-gdal-source.so, in the layer's package): the main program and
// its package stay without GDAL. Module and program come from one build, so
// C++ types cross between them; the build stamp refuses a module of another.

#include <memory>
#include <string>
#include <vector>

#include "ShapeSource.h"

namespace kernmark {

// Which reader a path goes to: these extensions (any case) to GDAL, every
// other path to shapelib unchanged, as it always went.
bool GoesToGdal(const std::string& path);
// Those extensions, without the dot, in lower case: for a file dialog's filter.
const std::vector<std::string>& GdalExtensions();

struct SourceOpening {
    std::unique_ptr<ShapeSource> source;  // null on any failure below
    // GDAL cannot open the path as a vector dataset: the run's "..cannot open".
    bool cannotOpen = false;
    // The file's own error (several layers and none chosen, a layer not
    // there), for the user; the next file is tried.
    std::string error;
    // With that error, the layers of shapes the source has, for a caller
    // that words its own way to choose one (the window has no --input-layer).
    std::vector<std::string> layers;
    // Several layers and none chosen: `error` is about that.
    bool layerNeeded = false;
    // Lines for standard error after the file's name (a layer of polygons
    // and lines both).
    std::vector<std::string> notes;
    // The source holds more than one layer (one was chosen by name).
    bool severalLayers = false;
};

// `layer` is --input-layer's value, "" when not given; `threads` the most
// the opening may use (the run's --jobs).
using OpenSourceFunction = SourceOpening (*)(const std::string& path, const std::string& layer, int threads);
inline constexpr const char* kOpenSourceSymbol = "KernmarkOpenSource";
inline constexpr const char* kSourceBuildSymbol = "KernmarkSourceModuleBuild";

}  // namespace kernmark
