#pragma once
// What kernmark-cli hands a module it loads for an output beside the table:
// a GIS layer, a picture. A module is a shared library of ours, built with
// the program from the same sources and loaded only when its option is
// given, so that a run without that option loads none of the libraries the
// module needs. Module and program come from the same build, so C++ types
// cross between them; the version check refuses a module of another build.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/Placement.h"
#include "conversion/UnfinishedFiles.h"
#include "input/ShapeSource.h"

namespace kernmark::outputs {

// One row of the table, with its point in map units.
struct PointRow {
    int number;
    // False for a shape without an inside point: no scan line found one
    // (the notice), or a null shape. Such a shape gets no point.
    bool found;
    // The grid point divided by the scale factor, the double the table's X
    // and Y are the text of; 0 when not found.
    double x, y;
    int parts;               // iPart
    std::int64_t spanWidth;  // leng_a
    // Under the label placement: the radius of the largest circle around
    // the point, in map units; none for a line, a shape without a point,
    // and under the table placement.
    std::optional<double> clearance = std::nullopt;
    // The record whose attributes the row takes: with --group-by, its
    // group's first feature; -1 for the shape `number` itself.
    int record = -1;
    // Under the box placement: the sides of the largest box of the label's
    // shape around the point, in map units; none without a point.
    std::optional<double> boxWidth = std::nullopt, boxHeight = std::nullopt;
};

struct OutputRequest {
    std::string shapePath;       // the .shp whose table has just been written
    std::string outputFolder;    // --output-dir: where the output goes under its usual name; "" beside shapePath
    std::string format;          // as given on the command line, already checked
    int pictureSize = 1600;      // a picture's long side, in pixels
    std::vector<PointRow> rows;  // one per shape, in table order
    std::string encoding;        // --encoding: the source table's text encoding (an iconv name), "" when not given
    UnfinishedFiles* unfinished = nullptr;   // where an output's staging files are listed while they exist
    Placement placement = Placement::Table;  // whose table it is: its columns are the layer's own fields
    // How the run measured: clearance is metres where this is Measure::Ground
    // and the source is longitude and latitude (MeasuresOnGround).
    Measure measure = Measure::Ground;
    // Shows a line on standard error at once, as OutputResult's notes are
    // shown: for what the user should read before the output is written
    // (an encoding judged from the text). May be empty; a module then adds
    // the line to its notes.
    std::function<void(const std::string&)> noteNow;
    // The shapes the table came from, when they are not the shapefile at
    // shapePath (a source read through GDAL); null for a shapefile.
    ShapeSource* source = nullptr;
    // With --group-by, the features the groups were made of, which the
    // source's records pair up with; -1 when each row is one shape.
    int groupedFeatures = -1;
    // The layer chosen (--input-layer) from such a source of several
    // layers, which the outputs' names carry as the table's does; "" for a
    // source of one layer and for a shapefile.
    std::string sourceLayer;
};

struct OutputResult {
    // Empty when the output was written; else the message for the user, and
    // no output, not even part of one, was left behind.
    std::string error;
    // Lines for standard error, each shown after the shapefile's name.
    std::vector<std::string> notes;
    // Written, but not all it should hold (a note says what is missing).
    bool incomplete = false;
};

// The names a module exports (KERNMARK_OUTPUT_MODULE makes them).
using WriteOutputFunction = OutputResult (*)(const OutputRequest& request);
inline constexpr const char* kWriteOutputSymbol = "KernmarkWriteOutput";
inline constexpr const char* kBuildSymbol = "KernmarkOutputModuleBuild";

}  // namespace kernmark::outputs

// In one source file of a module: KERNMARK_OUTPUT_MODULE(WriteLayer), where
// WriteLayer is an OutputResult (const OutputRequest&). The build stamp is
// the project's version; the loader compares it with its own.
#define KERNMARK_OUTPUT_MODULE(function)                                                                              \
    extern "C" __attribute__((visibility("default"))) const char KernmarkOutputModuleBuild[] = KERNMARK_MODULE_BUILD; \
    extern "C" __attribute__((visibility("default"))) kernmark::outputs::OutputResult KernmarkWriteOutput(            \
        const kernmark::outputs::OutputRequest& request) {                                                            \
        return function(request);                                                                                     \
    }
