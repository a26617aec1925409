/*
 * Pins down which paths go to GDAL, by extension in either case.
 */
#include "input/SourceModule.h"

#include <gtest/gtest.h>

namespace kernmark {
namespace {

// The last extension decides, so city.gpkg.shp stays with shapelib, and it must match whole, so
// gpkgx does not count. A bare .gpkg does.
TEST(SourceModule, AFixedListOfExtensionsGoesToGdal) {
    // clang-format off
    const struct { const char* path; bool gdal; } cases[] = {
        {"city.gpkg", true}, {"CITY.GPKG", true}, {"a/b.geojson", true}, {"b.json", true}, {"b.fgb", true},
        {"b.gml", true}, {"b.KML", true}, {"b.sqlite", true},
        {"city.shp", false}, {"city.dbf", false}, {"city.shx", false}, {"city.csv", false}, {"city", false},
        {"dir.gpkg/city", false}, {"city.gpkg.shp", false}, {".gpkg", true}, {"city.gpkgx", false},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(GoesToGdal(c.path), c.gdal) << c.path;
}

}  // namespace
}  // namespace kernmark
