/*
 * Gives the tests their fixtures: it runs the program in a scratch directory, writes simple
 * polygon files, and reads results back either as split CSV text or through GDAL. A typical test
 * calls WriteSquares, then RunCli, then TableRows or OpenLayer. The dataset OpenLayer returns must
 * stay open while Features reads one of its layers.
 */
#include "LayerTestRuns.h"

#include <shapefil.h>

#include <sstream>

#include "testsupport/ScratchDir.h"
#include "testsupport/TestShapes.h"

namespace kernmark::layer::testing {

kernmark::testing::ProgramResult RunCli(const std::vector<std::string>& args, long fileSizeLimit) {
    kernmark::testing::ScratchDir capture;
    kernmark::testing::ProgramOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return kernmark::testing::RunProgram(KERNMARK_CLI, args, capture.path(), options);
}

void WriteSquares(const std::string& base, int count) {
    std::vector<kernmark::testing::TestShape> shapes;
    // Squares are half a unit wide and start one unit apart, so neighbours never touch: with count
    // 2, x runs 0 to 0.5, then 1 to 1.5.
    for (int i = 0; i < count; ++i) shapes.push_back({kernmark::testing::Square(i, 0, i + 0.5, 0.5)});
    kernmark::testing::WriteShapeFile(base, SHPT_POLYGON, shapes);
}

std::vector<std::vector<std::string>> TableRows(const std::string& path) {
    std::istringstream text(kernmark::testing::ReadFile(path));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(text, line);  // the header
    while (std::getline(text, line)) {
        // getline cuts only at the line feed, so a CRLF file would leave a carriage return in the
        // last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream cellText(line);
        for (std::string cell; std::getline(cellText, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

GDALDatasetUniquePtr OpenLayer(const std::string& path, const std::vector<std::string>& openOptions) {
    GDALAllRegister();
    CPLStringList options;
    for (const std::string& option : openOptions) options.AddString(option.c_str());
    // Null when GDAL cannot open the path, so callers check before use.
    return GDALDatasetUniquePtr(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options.List()));
}

std::vector<OGRFeatureUniquePtr> Features(OGRLayer& layer) {
    std::vector<OGRFeatureUniquePtr> features;
    // Starts from the first feature even if the layer was read before.
    layer.ResetReading();
    while (OGRFeature* feature = layer.GetNextFeature()) features.emplace_back(feature);
    return features;
}

}  // namespace kernmark::layer::testing
