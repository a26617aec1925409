/*
 * Times kernmark-cli's label placement on a shapefile and on a GeoPackage that ogr2ogr makes from
 * it, then compares the two CSV tables byte for byte. The conversion and one unmeasured run come
 * before the measured pairs, and the tables compared are the ones left on disk after the last of
 * them. Differing tables throw once the figures are printed, while a missed goal is only reported.
 */
#include "SourceTime.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "Timing.h"
#include "WholeProcess.h"
#include "cli/OutputModules.h"

namespace kernmark::bench {

namespace {

constexpr double kGeoPackageRatioGoal = 1.5;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void TimeGeoPackageSource(const std::string& shpPath, int pairs) {
    std::printf(
        "\nTime: the label placement of the same shapes as a GeoPackage (through GDAL, ogr2ogr's\n"
        "file) and as the shapefile, whole kernmark-cli processes\n");
    const std::string module = ModuleFolder() + "/kernmark-gdal-source.so";
    if (!std::filesystem::exists("/usr/bin/ogr2ogr") || !std::filesystem::exists(module)) {
        std::printf("  skipped: needs /usr/bin/ogr2ogr (gdal-bin) and %s\n", module.c_str());
        return;
    }
    const std::string base = shpPath.substr(0, shpPath.rfind('.'));
    // The GeoPackage gets a folder of its own because the two tables compared have the same file
    // name: for /d/big.shp they are /d/big.csv and /d/big-gpkg/big.csv, and side by side one would
    // replace the other.
    const std::string gpkgFolder = base + "-gpkg";
    std::filesystem::create_directories(gpkgFolder);
    const std::string gpkg = gpkgFolder + "/" + std::filesystem::path(base).filename().string() + ".gpkg";
    // A shapefile may mix polygons of one part and of several; promoting them all to multi gives
    // the layer a single geometry type.
    RunProcess({"/usr/bin/ogr2ogr", "-f", "GPKG", "-nlt", "PROMOTE_TO_MULTI", gpkg, shpPath});
    const std::vector<std::string> shp = {KERNMARK_CLI, "--place", "label", shpPath};
    const std::vector<std::string> geoPackage = {KERNMARK_CLI, "--place", "label", gpkg};
    RunProcess(geoPackage);  // unmeasured: the module and GDAL in the page cache
    const PairedRuns runs = RunInPairs(shp, geoPackage, pairs);
    const double sw = MedianWall(runs.first), gw = MedianWall(runs.second);
    const bool same = Contents(base + ".csv") ==
                      Contents(gpkgFolder + "/" + std::filesystem::path(base).filename().string() + ".csv");
    std::printf("  %d pairs, median wall s: label gpkg %.3f, label shp %.3f; the tables are %s\n", pairs, gw, sw,
                same ? "the same" : "NOT the same");
    // The goal is checked on the unrounded ratio, so 1.504 prints as 1.50 and is still NOT met.
    std::printf("  ratio label gpkg / label shp (medians): wall %.2f; goal <= %.1f: %s\n", gw / sw,
                kGeoPackageRatioGoal, gw / sw <= kGeoPackageRatioGoal ? "met" : "NOT met");
    if (!same) throw std::runtime_error("the GeoPackage's table differs from the shapefile's");
}

}  // namespace kernmark::bench
