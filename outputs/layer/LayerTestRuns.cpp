#include "LayerTestRuns.h"

#include <sstream>

#include "testsupport/ScratchDir.h"

namespace kernmark::layer::testing {

kernmark::testing::ProgramResult RunCli(const std::vector<std::string>& args, long fileSizeLimit) {
    kernmark::testing::ScratchDir capture;
    kernmark::testing::ProgramOptions options;
    options.fileSizeLimit = fileSizeLimit;
    return kernmark::testing::RunProgram(KERNMARK_CLI, args, capture.path(), options);
}

kernmark::testing::Ring Square(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

std::vector<std::vector<std::string>> TableRows(const std::string& path) {
    std::istringstream text(kernmark::testing::ReadFile(path));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(text, line);  // the header
    while (std::getline(text, line)) {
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
    return GDALDatasetUniquePtr(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options.List()));
}

std::vector<OGRFeatureUniquePtr> Features(OGRLayer& layer) {
    std::vector<OGRFeatureUniquePtr> features;
    layer.ResetReading();
    while (OGRFeature* feature = layer.GetNextFeature()) features.emplace_back(feature);
    return features;
}

}  // namespace kernmark::layer::testing
