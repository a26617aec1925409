// kernmark-cli on sources read through GDAL: the files are written by
// ogr2ogr (as a user converts theirs), the run is the installed program's.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::ProgramResult;
using testing::ScratchDir;
using testing::Square;

ProgramResult Cli(const ScratchDir& dir, const std::vector<std::string>& args) {
    return testing::RunProgram(KERNMARK_CLI, args, dir.path());
}

// ogr2ogr with `args`; the test stops when it fails.
void Ogr2ogr(const ScratchDir& dir, const std::vector<std::string>& args) {
    const ProgramResult r = testing::RunProgram("/usr/bin/ogr2ogr", args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
}

// Islands and a country with a hole and an exclave, in longitude and
// latitude; with `prj`, the .prj says so.
void WriteShapes(const std::string& base, bool prj = false) {
    testing::WriteShapeFile(base, SHPT_POLYGON,
                            {{Square(139.60, 35.60, 139.80, 35.75), Square(139.65, 35.65, 139.70, 35.70)},
                             {Square(139.90, 35.60, 139.95, 35.62), Square(140.00, 35.60, 140.10, 35.70)},
                             {Square(139.50, 35.50, 139.52, 35.51)}});
    if (prj)
        testing::WriteFile(base + ".prj",
                           R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
                           R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])");
}

TEST(GdalSource, EveryFormatGivesTheShapefilesLabelTable) {
    ScratchDir dir;
    // Every format carries the .prj's system, and GDAL's word for it is the
    // .prj's: the same ground measure for all.
    WriteShapes(dir / "city", true);
    ASSERT_EQ(Cli(dir, {"--place", "label", dir / "city.shp"}).status, 0);
    const std::string expected = testing::ReadFile(dir / "city.csv");
    ASSERT_NE(expected.find("\r\n2,"), std::string::npos) << expected;
    // clang-format off
    const struct { const char* file; std::vector<std::string> options; } formats[] = {
        {"gpkg/city.gpkg",       {"-f", "GPKG", "-nlt", "PROMOTE_TO_MULTI"}},
        {"json/city.geojson",    {"-f", "GeoJSON"}},
        {"fgb/city.fgb",         {"-f", "FlatGeobuf", "-nlt", "PROMOTE_TO_MULTI", "-lco", "SPATIAL_INDEX=NO"}},
        {"upper/CITY.GPKG",      {"-f", "GPKG", "-nlt", "PROMOTE_TO_MULTI"}},
    };
    // clang-format on
    for (const auto& f : formats) {
        SCOPED_TRACE(f.file);
        const std::string path = dir / f.file;
        testing::RunProgram("/bin/mkdir", {"-p", path.substr(0, path.rfind('/'))}, dir.path());
        std::vector<std::string> args = f.options;
        args.insert(args.end(), {path, dir / "city.shp"});
        Ogr2ogr(dir, args);
        for (const char* jobs : {"1", "3"}) {
            const ProgramResult r = Cli(dir, {"--place", "label", "--jobs", jobs, path});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, path + ": ゲタ10000000、大きさ (clearance) は地上のメートル\n");
            EXPECT_EQ(testing::ReadFile(path.substr(0, path.rfind('.')) + ".csv"), expected);
        }
        // The table placement reads the same shapes, row for row.
        EXPECT_EQ(Cli(dir, {path}).status, 0);
    }

    // The picture of the same shapes, from the same extent, is the same.
    ASSERT_EQ(Cli(dir, {"--place", "label", "--picture", "png", dir / "city.shp"}).status, 0);
    const ProgramResult r = Cli(dir, {"--place", "label", "--picture", "png", dir / "gpkg/city.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string picture = testing::ReadFile(dir / "city_points.png");
    EXPECT_GT(picture.size(), 1000u);
    EXPECT_EQ(testing::ReadFile(dir / "gpkg/city_points.png"), picture);
}

TEST(GdalSource, ALayerIsChosenWhereThereAreSeveral) {
    ScratchDir dir;
    WriteShapes(dir / "city");
    testing::WriteShapeFile(dir / "one", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    ASSERT_EQ(Cli(dir, {"--place", "label", dir / "one.shp"}).status, 0);
    Ogr2ogr(dir, {"-f", "GPKG", "-nlt", "PROMOTE_TO_MULTI", "-nln", "parcels", dir / "two.gpkg", dir / "city.shp"});
    Ogr2ogr(dir, {"-update", "-nlt", "PROMOTE_TO_MULTI", "-nln", "blocks", dir / "two.gpkg", dir / "one.shp"});

    // Without --input-layer: the file's error, the next file is still tried.
    ProgramResult r = Cli(dir, {"--place", "label", dir / "two.gpkg", dir / "one.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir / "two.gpkg" +
                         ": レイヤーが複数あります。--input-layer で選んでください (レイヤー: parcels, blocks)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(testing::FileExists(dir / "two.csv"));
    EXPECT_NE(r.err.find(dir / "one.shp: ゲタ"), std::string::npos) << r.err;

    r = Cli(dir, {"--place", "label", "--input-layer", "blocks", dir / "two.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::ReadFile(dir / "two_blocks.csv"), testing::ReadFile(dir / "one.csv"));
    EXPECT_FALSE(testing::FileExists(dir / "two.csv"));
    // A source of one layer keeps its plain name, the layer chosen or not.
    Ogr2ogr(dir, {"-f", "GPKG", "-nlt", "PROMOTE_TO_MULTI", "-nln", "blocks", dir / "single.gpkg", dir / "one.shp"});
    r = Cli(dir, {"--place", "label", "--input-layer", "blocks", dir / "single.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::ReadFile(dir / "single.csv"), testing::ReadFile(dir / "one.csv"));
    // A table without geometry beside it (the styles QGIS saves) is no layer
    // to choose: the source still has one.
    testing::WriteFile(dir / "styles.csv", "id,style\n1,fill\n");
    Ogr2ogr(dir, {"-update", "-nln", "layer_styles", dir / "single.gpkg", dir / "styles.csv"});
    Ogr2ogr(dir, {"-update", "-nln", "layer_styles", dir / "two.gpkg", dir / "styles.csv"});
    std::filesystem::remove(dir / "single.csv");
    r = Cli(dir, {"--place", "label", dir / "single.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::ReadFile(dir / "single.csv"), testing::ReadFile(dir / "one.csv"));
    r = Cli(dir, {dir / "two.gpkg"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("(レイヤー: parcels, blocks)\n"), std::string::npos) << r.err;

    r = Cli(dir, {"--input-layer", "roads", dir / "two.gpkg"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("レイヤー「roads」がありません (レイヤー: parcels, blocks)"), std::string::npos) << r.err;
}

TEST(GdalSource, MixedEmptyPointsAndUnopenable) {
    ScratchDir dir;
    const std::string mixed = dir / "mixed.geojson";
    testing::WriteFile(mixed, R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {}, "geometry": {"type": "Polygon", "coordinates": [[[0,0],[0,10],[10,10],[10,0],[0,0]]]}},
 {"type": "Feature", "properties": {}, "geometry": {"type": "LineString", "coordinates": [[0,0],[20,0]]}},
 {"type": "Feature", "properties": {}, "geometry": null},
 {"type": "Feature", "properties": {}, "geometry": {"type": "MultiPolygon", "coordinates": []}},
 {"type": "Feature", "properties": {}, "geometry": {"type": "MultiLineString", "coordinates": [[[0,5],[4,5]],[[0,8],[30,8]]]}}
]})");
    // GeoJSON is longitude and latitude; measured as numbers here.
    ProgramResult r = Cli(dir, {"--place", "label", "--measure", "plane", mixed});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(mixed + ": 面と線が混じったレイヤーです"), std::string::npos) << r.err;
    // The empty geometries are rows without a point, each with the notice.
    EXPECT_NE(r.err.find(mixed + ": 図形 2: 面のセンターシンボル"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(mixed + ": 図形 3: 面のセンターシンボル"), std::string::npos) << r.err;
    EXPECT_EQ(testing::ReadFile(dir / "mixed.csv"),
              "no,X,Y,iPart,leng_a,clearance\r\n"
              "0,5.000,5.000,1,100000000,5.000\r\n"
              "1,10.000,0.000,1,0,\r\n"
              "2,,,1,,\r\n"
              "3,,,1,,\r\n"
              "4,15.000,8.000,2,0,\r\n");

    testing::WriteFile(dir / "points.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [1, 2]}}]})");
    r = Cli(dir, {dir / "points.geojson"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "..cannot polygon data " + dir / "points.geojson" + "\n");
    EXPECT_FALSE(testing::FileExists(dir / "points.csv"));

    testing::WriteFile(dir / "broken.gpkg", "not a database");
    // A shapefile of the same name beside it is not read instead.
    testing::WriteShapeFile(dir / "broken", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    r = Cli(dir, {dir / "broken.gpkg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "..cannot open " + dir / "broken.gpkg" + "\n");
    EXPECT_FALSE(testing::FileExists(dir / "broken.csv"));

    // The option that needs a GDAL source.
    EXPECT_EQ(Cli(dir, {"--input-layer", "x", dir / "broken.shp"}).status, 64);
}

// A GeoPackage's rows are read without GDAL's features where their blobs
// hold linear shapes, by GDAL where they hold curves: the same table as the
// FlatGeobuf of the same features, which GDAL reads whole. (FlatGeobuf
// leaves out a feature without geometry, the GeoPackage's last.)
TEST(GdalSource, AGeoPackagesCurvesAndLinesAsGdalReadsThem) {
    ScratchDir dir;
    testing::WriteFile(dir / "features.csv", R"csv(WKT,name
"CURVEPOLYGON(CIRCULARSTRING(0 0,10 0,0 0))",a
"POLYGON((20 0,20 10,30 10,30 0,20 0),(22 2,24 2,24 4,22 2))",b
"MULTILINESTRING((0 20,10 20),(0 25,40 25))",c
"MULTIPOLYGON Z(((50 0 1,50 10 1,60 10 1,50 0 1)))",d
"COMPOUNDCURVE((0 30,5 30),CIRCULARSTRING(5 30,7 32,9 30))",e
"LINESTRING M(0 40 1,8 40 2)",f
,g
)csv");
    Ogr2ogr(dir, {"-f", "GPKG", dir / "curves.gpkg", dir / "features.csv"});
    Ogr2ogr(dir, {"-f", "FlatGeobuf", "-lco", "SPATIAL_INDEX=NO", dir / "curves.fgb", dir / "features.csv"});
    ProgramResult r = Cli(dir, {"--place", "label", dir / "curves.fgb"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string fromFlatGeobuf = testing::ReadFile(dir / "curves.csv");
    ASSERT_NE(fromFlatGeobuf.find("\r\n5,"), std::string::npos) << fromFlatGeobuf;
    r = Cli(dir, {"--place", "label", dir / "curves.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::ReadFile(dir / "curves.csv"), fromFlatGeobuf + "6,,,1,,\r\n");
    EXPECT_NE(r.err.find("図形 6: 面のセンターシンボル"), std::string::npos) << r.err;
}

// A GeoPackage of thousands of rows is surveyed at opening in ranges side
// by side: its extent and count are the shapefile's, whose first and last
// shapes hold the extremes, and so is the table.
TEST(GdalSource, AGeoPackageSurveyedInRangesGivesTheShapefilesTable) {
    ScratchDir dir;
    std::vector<testing::TestShape> shapes;
    for (int i = 0; i < 6000; ++i) shapes.push_back({Square(i * 0.01, i * -0.02, i * 0.01 + 0.005, i * -0.02 + 0.005)});
    shapes.push_back({});  // a null shape, the last row
    testing::WriteShapeFile(dir / "many", SHPT_POLYGON, shapes);
    ASSERT_EQ(Cli(dir, {"--place", "label", dir / "many.shp"}).status, 0);
    const std::string expected = testing::ReadFile(dir / "many.csv");
    std::filesystem::create_directories(dir / "gpkg");
    Ogr2ogr(dir, {"-f", "GPKG", "-nlt", "PROMOTE_TO_MULTI", dir / "gpkg/many.gpkg", dir / "many.shp"});
    const ProgramResult r = Cli(dir, {"--place", "label", dir / "gpkg/many.gpkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::ReadFile(dir / "gpkg/many.csv"), expected);
    EXPECT_NE(expected.find("\r\n6000,,,"), std::string::npos);
}

// A copy of the program with no module beside it: a GDAL source is one line
// and 69 before any file is tried, and a shapefile still needs no module.
TEST(GdalSource, WithoutTheModuleOneLineAndNothingTried) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(KERNMARK_CLI, dir / "bin/kernmark-cli");
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    ProgramResult r = testing::RunProgram(dir / "bin/kernmark-cli", {dir / "a.shp", dir / "city.gpkg"}, dir.path());
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("パッケージが要ります"), std::string::npos) << r.err;
    EXPECT_FALSE(testing::FileExists(dir / "a.csv"));
    r = testing::RunProgram(dir / "bin/kernmark-cli", {dir / "a.shp"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace kernmark
