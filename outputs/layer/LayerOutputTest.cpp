// kernmark-cli --layer run as a user runs it, each layer read back through
// GDAL: its features, fields, text, points and coordinate system, and what
// is left on disk when a layer cannot be written.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>
#include <shapefil.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LayerTestRuns.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using layer::testing::Features;
using layer::testing::OpenLayer;
using layer::testing::RunCli;
using layer::testing::TableRows;
using testing::Listing;
using testing::ReadFile;
using testing::ScratchDir;
using testing::Square;

// JGD2011 / Japan Plane Rectangular CS IX (EPSG:6677) as ESRI writes it.
const char* const kZone9Prj =
    R"(PROJCS["JGD_2011_Japan_Zone_9",GEOGCS["GCS_JGD_2011",DATUM["D_JGD_2011",SPHEROID["GRS_1980",6378137.0,)"
    R"(298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],)"
    R"(PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],)"
    R"(PARAMETER["Central_Meridian",139.833333333333],PARAMETER["Scale_Factor",0.9999],)"
    R"(PARAMETER["Latitude_Of_Origin",36.0],UNIT["Meter",1.0]])";

// A city in zone IX, metres east (x) and north (y) of the zone's origin:
// a square whose point is (2000, 3000); a flat shape in which no line finds
// a point; a null shape; a square around the origin. Its attributes are in
// Shift-JIS, the names included (名前 is 96 BC 91 4F), with a logical field.
void WriteCity(const ScratchDir& dir, const std::string& codePage) {
    testing::WriteShapeFile(dir / "city", SHPT_POLYGON,
                            {{Square(1000, 2000, 3000, 4000)},
                             {{{0, 50}, {100, 50}, {30, 50}, {0, 50}}},
                             {},
                             {Square(-100, -100, 100, 100)}});
    testing::WriteAttributeTable(dir / "city",
                                 {{"\x96\xbc\x91\x4f", 'C', 20},
                                  {"NO", 'N', 4},
                                  {"fid", 'N', 9},
                                  {"AREA", 'N', 12, 3},
                                  {"DAY", 'D', 8},
                                  {"OK", 'L', 1}},
                                 {{"\x93\x8c\x8b\x9e\x93\x73", "7", "101", "12.5", "20240131", "T"},  // 東京都
                                  {"\xb6\xc0\xb6\xc5", "8", "102", "0.25", "", "F"},                  // ｶﾀｶﾅ
                                  {"\x90\xe7\x91\xe3\x93\x63\x8b\xe6", "9", "103", "", "19991231", "?"},  // 千代田区
                                  {"", "10", "104", "3", "", "y"}},
                                 codePage);
    testing::WriteFile(dir / "city.prj", kZone9Prj);
}

// Japanese plane rectangular coordinates (x north, y east, in metres) of a
// latitude and longitude on GRS80, by the Gauss-Krüger series to the fifth
// power of the third flattening n, as the Geospatial Information Authority
// of Japan publishes it. Independent of PROJ, which the layer goes through.
struct PlaneXY {
    double x, y;
};
PlaneXY GaussKruger(double latitude, double longitude, double originLatitude, double originLongitude) {
    const double a = 6378137.0;
    const double f = 1 / 298.257222101;
    const double m0 = 0.9999;
    const double n = f / (2 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    const double alpha[] = {0,
                            n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288,
                            13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630,
                            61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880,
                            49561 * n4 / 161280 - 179 * n5 / 168,
                            34729 * n5 / 80640};
    const double scale = m0 * a / (1 + n) * (1 + n2 / 4 + n4 / 64);
    const double degree = M_PI / 180;
    // x and y of a point on the ellipsoid, x from the equator.
    auto project = [&](double lat, double dLon) {
        const double c = 2 * std::sqrt(n) / (1 + n);
        const double t = std::sinh(std::atanh(std::sin(lat)) - c * std::atanh(c * std::sin(lat)));
        const double xi = std::atan2(t, std::cos(dLon));
        const double eta = std::atanh(std::sin(dLon) / std::sqrt(1 + t * t));
        PlaneXY p{xi, eta};
        for (int j = 1; j <= 5; ++j) {
            p.x += alpha[j] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
            p.y += alpha[j] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
        }
        return PlaneXY{scale * p.x, scale * p.y};
    };
    const PlaneXY point = project(latitude * degree, (longitude - originLongitude) * degree);
    const PlaneXY origin = project(originLatitude * degree, 0);
    return {point.x - origin.x, point.y};
}

// The formula itself: the zone's origin is (0, 0) by definition, and along
// the central meridian x is the meridian arc times the scale 0.9999, here
// summed numerically from the ellipsoid's radius of curvature.
TEST(GaussKruger, AgreesWithTheMeridianArc) {
    const double origin = 139 + 50.0 / 60;
    const PlaneXY zero = GaussKruger(36, origin, 36, origin);
    EXPECT_NEAR(zero.x, 0, 1e-9);
    EXPECT_NEAR(zero.y, 0, 1e-9);

    const double a = 6378137.0;
    const double f = 1 / 298.257222101;
    const double e2 = f * (2 - f);
    auto radius = [&](double lat) { return a * (1 - e2) / std::pow(1 - e2 * std::sin(lat) * std::sin(lat), 1.5); };
    const double from = 36 * M_PI / 180, to = 37 * M_PI / 180;
    const int steps = 1000;  // Simpson's rule
    double sum = radius(from) + radius(to);
    for (int i = 1; i < steps; ++i) sum += (i % 2 ? 4 : 2) * radius(from + (to - from) * i / steps);
    const double arc = sum * (to - from) / steps / 3;
    const PlaneXY north = GaussKruger(37, origin, 36, origin);
    EXPECT_NEAR(north.x, 0.9999 * arc, 1e-3);
    EXPECT_NEAR(north.y, 0, 1e-9);
}

const std::vector<std::string> kFormats = {"gpkg", "geojson", "shp"};

// Fields, text and rows of every format, from a Shift-JIS table with a
// .cpg and one with the header's byte (four rows are too few to guess from:
// LayerEncodingTest guesses from tables as real files hold them).
// A logical field is boolean where the format has booleans, and 'L' in a
// shapefile; a shape without a point has no leng_a, and its own iPart.
TEST(LayerOutput, EachFormatHasTheSourcesFieldsAndTextThenOurs) {
    for (const std::string codePage : {"932", "LDID/19"}) {
        ScratchDir dir;
        WriteCity(dir, codePage);
        ASSERT_EQ(RunCli({"--digits", "6", dir / "city.shp"}).status, 0);
        const std::string table = ReadFile(dir / "city.csv");
        const auto rows = TableRows(dir / "city.csv");
        ASSERT_EQ(rows.size(), 4u);

        for (const std::string& format : kFormats) {
            SCOPED_TRACE(format + " from code page '" + codePage + "'");
            const auto r = RunCli({"--digits", "6", "--layer", format, dir / "city.shp"});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err.find("レイヤー"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("判断しました"), std::string::npos) << r.err;
            EXPECT_EQ(ReadFile(dir / "city.csv"), table) << "the table is the same with a layer beside it";

            const auto dataset = OpenLayer(dir / ("city_points." + format));
            ASSERT_TRUE(dataset);
            ASSERT_EQ(dataset->GetLayerCount(), 1);
            OGRLayer& layer = *dataset->GetLayer(0);
            EXPECT_STREQ(layer.GetName(), "city_points");

            // GeoPackage's own column is fid: the source's moves aside, and keeps its values.
            const std::string fid = format == "gpkg" ? "fid_1" : "fid";
            const std::vector<std::string> names = {"名前", "NO", fid, "AREA", "DAY", "OK", "no_1", "iPart", "leng_a"};
            OGRFeatureDefn& definition = *layer.GetLayerDefn();
            ASSERT_EQ(definition.GetFieldCount(), static_cast<int>(names.size()));
            for (int i = 0; i < definition.GetFieldCount(); ++i)
                EXPECT_EQ(definition.GetFieldDefn(i)->GetNameRef(), names[i]);
            // GeoJSON keeps no types; the reader guesses them from the values.
            if (format != "geojson") {
                // GDAL reads a shapefile's logical field as text.
                const OGRFieldType logical = format == "shp" ? OFTString : OFTInteger;
                const OGRFieldType types[] = {OFTString, OFTInteger, OFTInteger, OFTReal,     OFTDate,
                                              logical,   OFTInteger, OFTInteger, OFTInteger64};
                for (int i = 0; i < definition.GetFieldCount(); ++i)
                    EXPECT_EQ(definition.GetFieldDefn(i)->GetType(), types[i]) << names[i];
                EXPECT_EQ(definition.GetFieldDefn(0)->GetWidth(), 20);
            }
            if (format != "shp") {
                EXPECT_EQ(definition.GetFieldDefn(5)->GetSubType(), OFSTBoolean);
            } else {
                EXPECT_EQ(definition.GetFieldDefn(1)->GetWidth(), 4);
                EXPECT_EQ(definition.GetFieldDefn(3)->GetWidth(), 12);
                EXPECT_EQ(definition.GetFieldDefn(3)->GetPrecision(), 3);
                // The field's type in the .dbf header: byte 11 of its descriptor, the sixth.
                EXPECT_EQ(ReadFile(dir / "city_points.dbf").at(32 + 32 * 5 + 11), 'L');
            }

            const auto features = Features(layer);
            ASSERT_EQ(features.size(), 4u);
            const char* const text[] = {"東京都", "ｶﾀｶﾅ", "千代田区"};
            for (int k = 0; k < 4; ++k) {
                const OGRFeature& f = *features[k];
                SCOPED_TRACE("feature " + std::to_string(k));
                if (k < 3)
                    EXPECT_STREQ(f.GetFieldAsString(0), text[k]);
                else
                    EXPECT_FALSE(f.IsFieldSetAndNotNull(0));
                EXPECT_EQ(f.GetFieldAsInteger(1), 7 + k);
                EXPECT_EQ(f.GetFieldAsInteger(2), 101 + k);
                EXPECT_EQ(f.GetFieldAsInteger(6), k);
                EXPECT_EQ(f.GetFieldAsString(7), rows[k][3]);
                // Shapes 1 (no point found) and 2 (a null shape) have no stretch.
                if (k == 1 || k == 2)
                    EXPECT_TRUE(f.IsFieldNull(8)) << f.GetFieldAsString(8);
                else
                    EXPECT_EQ(f.GetFieldAsString(8), rows[k][4]);
                // T, F, ? (null) and y.
                const char* const logical[] = {"T", "F", "?", "T"};
                if (format == "shp")
                    EXPECT_STREQ(f.GetFieldAsString(5), logical[k]);
                else if (k == 2)
                    EXPECT_TRUE(f.IsFieldNull(5));
                else
                    EXPECT_EQ(f.GetFieldAsInteger(5), k == 1 ? 0 : 1);
            }
            EXPECT_EQ(features[0]->GetFieldAsDouble(3), 12.5);
            EXPECT_FALSE(features[2]->IsFieldSetAndNotNull(3));
            int year = 0, month = 0, day = 0, hour, minute, zone;
            float second;
            features[0]->GetFieldAsDateTime(4, &year, &month, &day, &hour, &minute, &second, &zone);
            EXPECT_EQ(year * 10000 + month * 100 + day, 20240131);
            EXPECT_FALSE(features[1]->IsFieldSetAndNotNull(4));
        }
    }
}

// The point of each row is the one the table's X and Y round, in the
// source's coordinate system, or for GeoJSON in WGS 84; a shape without an
// inside point, and a null shape, have none.
TEST(LayerOutput, PointsAreTheTablesInTheSourcesCoordinateSystem) {
    ScratchDir dir;
    WriteCity(dir, "932");
    for (const std::string& format : kFormats) {
        SCOPED_TRACE(format);
        const auto r = RunCli({"--digits", "6", "--layer", format, dir / "city.shp"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = TableRows(dir / "city.csv");
        const auto dataset = OpenLayer(dir / ("city_points." + format));
        ASSERT_TRUE(dataset);
        OGRLayer& layer = *dataset->GetLayer(0);
        const OGRSpatialReference* srs = layer.GetSpatialRef();
        ASSERT_TRUE(srs);
        EXPECT_STREQ(srs->GetAuthorityCode(nullptr), format == "geojson" ? "4326" : "6677");

        const auto features = Features(layer);
        ASSERT_EQ(features.size(), 4u);
        EXPECT_EQ(features[1]->GetGeometryRef(), nullptr) << "no inside point";
        EXPECT_EQ(features[2]->GetGeometryRef(), nullptr) << "a null shape";
        for (int k : {0, 3}) {
            const OGRPoint* point = features[k]->GetGeometryRef()->toPoint();
            const double tableX = std::stod(rows[k][1]);
            const double tableY = std::stod(rows[k][2]);
            if (format == "geojson") {
                // Longitude and latitude, which the zone's own formula takes back to the table's point.
                const PlaneXY plane = GaussKruger(point->getY(), point->getX(), 36, 139 + 50.0 / 60);
                EXPECT_NEAR(plane.y, tableX, 1e-3) << "east";
                EXPECT_NEAR(plane.x, tableY, 1e-3) << "north";
            } else {
                EXPECT_NEAR(point->getX(), tableX, 0.5e-6);
                EXPECT_NEAR(point->getY(), tableY, 0.5e-6);
            }
        }
        if (format == "geojson") {
            // The origin of zone IX, by definition.
            const OGRPoint* origin = features[3]->GetGeometryRef()->toPoint();
            EXPECT_NEAR(origin->getX(), 139 + 50.0 / 60, 1e-12);
            EXPECT_NEAR(origin->getY(), 36, 1e-12);
        }
    }
}

TEST(LayerOutput, ShapefileTextIsCp932WithACpg) {
    ScratchDir dir;
    WriteCity(dir, "932");
    ASSERT_EQ(RunCli({"--layer", "shp", dir / "city.shp"}).status, 0);
    EXPECT_EQ(ReadFile(dir / "city_points.cpg"), "932");
    const std::string dbf = ReadFile(dir / "city_points.dbf");
    EXPECT_NE(dbf.find("\x96\xbc\x91\x4f"), std::string::npos) << "名前 in CP932";
    EXPECT_NE(dbf.find("\x93\x8c\x8b\x9e\x93\x73"), std::string::npos) << "東京都 in CP932";
    EXPECT_EQ(dbf.find("東京都"), std::string::npos) << "not in UTF-8";
}

// Without .dbf a layer has our three fields; without .prj no coordinate
// system, and a note says that GeoJSON's coordinates are the source's own.
TEST(LayerOutput, WithoutDbfOrPrj) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "bare", SHPT_POLYGON, {{Square(139.7, 35.6, 139.8, 35.7)}});
    for (const std::string& format : kFormats) {
        SCOPED_TRACE(format);
        const auto r = RunCli({"--digits", "6", "--layer", format, dir / "bare.shp"});
        EXPECT_EQ(r.status, 0) << r.err;
        const bool noted = r.err.find(dir /
                                      "bare.shp: 座標系 (.prj) がないため、GeoJSON の座標は元の値のまま書きます\n") !=
                           std::string::npos;
        EXPECT_EQ(noted, format == "geojson") << r.err;
        const auto dataset = OpenLayer(dir / ("bare_points." + format));
        ASSERT_TRUE(dataset);
        OGRLayer& layer = *dataset->GetLayer(0);
        OGRFeatureDefn& definition = *layer.GetLayerDefn();
        ASSERT_EQ(definition.GetFieldCount(), 3);
        EXPECT_STREQ(definition.GetFieldDefn(0)->GetNameRef(), "no");
        EXPECT_STREQ(definition.GetFieldDefn(1)->GetNameRef(), "iPart");
        EXPECT_STREQ(definition.GetFieldDefn(2)->GetNameRef(), "leng_a");
        // GeoPackage stores "undefined" (its srs_id 0) for none; GeoJSON is WGS 84 to a reader.
        const OGRSpatialReference* srs = layer.GetSpatialRef();
        if (format != "geojson") {
            EXPECT_TRUE(!srs || !srs->GetAuthorityCode(nullptr)) << srs->GetName();
        }
        const auto features = Features(layer);
        ASSERT_EQ(features.size(), 1u);
        const auto rows = TableRows(dir / "bare.csv");
        const OGRPoint* point = features[0]->GetGeometryRef()->toPoint();
        EXPECT_NEAR(point->getX(), std::stod(rows[0][1]), 0.5e-6);
        EXPECT_NEAR(point->getY(), std::stod(rows[0][2]), 0.5e-6);
    }
}

// An older output is replaced whole: a GeoPackage file, or a shapefile set
// with the members the new one lacks (its .prj, a spatial index) removed.
TEST(LayerOutput, AnOlderOutputIsReplacedWhole) {
    ScratchDir dir;
    WriteCity(dir, "932");
    testing::WriteFile(dir / "city_points.gpkg", "not a GeoPackage");
    ASSERT_EQ(RunCli({"--layer", "gpkg", dir / "city.shp"}).status, 0);
    auto dataset = OpenLayer(dir / "city_points.gpkg");
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->GetLayer(0)->GetFeatureCount(), 4);

    ASSERT_EQ(RunCli({"--layer", "shp", dir / "city.shp"}).status, 0);
    ASSERT_TRUE(testing::FileExists(dir / "city_points.prj"));
    testing::WriteFile(dir / "city_points.qix", "an index of the old points");
    std::filesystem::remove(dir / "city.prj");
    ASSERT_EQ(RunCli({"--layer", "shp", dir / "city.shp"}).status, 0);
    EXPECT_FALSE(testing::FileExists(dir / "city_points.prj"));
    EXPECT_FALSE(testing::FileExists(dir / "city_points.qix"));
    dataset = OpenLayer(dir / "city_points.shp");
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->GetLayer(0)->GetSpatialRef(), nullptr);
    EXPECT_EQ(dataset->GetLayer(0)->GetFeatureCount(), 4);
}

// A layer that cannot be written is the file's error (status 2): nothing of
// it is left, an older output stays as it was, the table is written, and
// the files after it are still tried. A run that stops writes no layer.
TEST(LayerOutput, AFailedWriteLeavesNoLayerAndTheOldOneAsItWas) {
    ScratchDir dir;
    WriteCity(dir, "932");
    ASSERT_EQ(RunCli({"--layer", "shp", dir / "city.shp"}).status, 0);
    const std::vector<std::string> set = {".shp", ".shx", ".dbf", ".prj", ".cpg"};
    std::vector<std::string> oldSet;
    for (const std::string& extension : set) oldSet.push_back(ReadFile(dir / "city_points" + extension));

    // The .cpg says UTF-8, and 東京 in Shift-JIS is not.
    testing::WriteAttributeTable(dir / "city", {{"NAME", 'C', 10}}, {{"\x93\x8c\x8b\x9e"}, {""}, {""}, {""}}, "UTF-8");
    testing::WriteShapeFile(dir / "empty", SHPT_POLYGON, {});  // its run stops before its table
    testing::WriteShapeFile(dir / "other", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    const std::set<std::string> before = Listing(dir.path());

    auto r = RunCli({"--layer", "shp", dir / "city.shp", dir / "empty.shp", dir / "other.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir / "city.shp: レイヤー city_points.shp を書き込めません: 図形 0 の属性「NAME」は "
                               "UTF-8 の文字ではありません (UTF-8 は .cpg の指定です。--encoding で指定できます)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(dir / "empty.shp: 浮動小数点数のオーバーフロー.\n"), std::string::npos) << r.err;
    for (std::size_t i = 0; i < set.size(); ++i) EXPECT_EQ(ReadFile(dir / "city_points" + set[i]), oldSet[i]) << set[i];
    std::set<std::string> expected = before;
    expected.insert(
        {"city.csv", "other.csv", "other_points.shp", "other_points.shx", "other_points.dbf", "other_points.cpg"});
    EXPECT_EQ(Listing(dir.path()), expected) << "no staging folder, no part of a layer";

    std::filesystem::create_directory(dir / "other_points.gpkg");  // in the way of the layer
    r = RunCli({"--layer", "gpkg", dir / "other.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir / "other.shp: レイヤー other_points.gpkg を書き込めません: "
                               "ファイルへのアクセスが拒否されました (other_points.gpkg)\n"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "other_points.gpkg"));
    expected.insert("other_points.gpkg");
    EXPECT_EQ(Listing(dir.path()), expected);

    // A .prj that is no coordinate system: GDAL's reason, in our line only.
    const std::string otherLayer = ReadFile(dir / "other_points.shp");
    testing::WriteFile(dir / "other.prj", "PROJCS[\"cut off\",");
    r = RunCli({"--layer", "shp", dir / "other.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir / "other.shp: レイヤー other_points.shp を書き込めません: 座標系 " + dir / "other.prj" +
                         " を読み取れません (GDAL: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir / "other_points.shp"), otherLayer);
    expected.insert("other.prj");
    EXPECT_EQ(Listing(dir.path()), expected);
}

// A write that fails part-way, as on a full disk, is the file's error and
// leaves nothing of the layer: each format is cut off at 100 kB, which the
// table stays below.
TEST(LayerOutput, AWriteThatFailsPartWayLeavesNothing) {
    ScratchDir dir;
    std::vector<testing::TestShape> squares;
    std::vector<testing::AttributeRecord> records;
    for (int i = 0; i < 2000; ++i) {
        squares.push_back({Square(i % 50, i / 50, i % 50 + 1, i / 50 + 1)});
        records.push_back({"square " + std::to_string(i)});
    }
    testing::WriteShapeFile(dir / "big", SHPT_POLYGON, squares);
    testing::WriteAttributeTable(dir / "big", {{"NAME", 'C', 100}}, records);
    const long limit = 100 * 1000;
    for (const std::string& format : kFormats) {
        SCOPED_TRACE(format);
        const std::set<std::string> before = Listing(dir.path());
        const auto r = RunCli({"--layer", format, dir / "big.shp"}, limit);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(dir / "big.shp: レイヤー big_points." + format + " を書き込めません: "), std::string::npos)
            << r.err;
        EXPECT_EQ(TableRows(dir / "big.csv").size(), 2000u) << "the table is whole";
        std::set<std::string> expected = before;
        expected.insert("big.csv");
        EXPECT_EQ(Listing(dir.path()), expected);
    }
    // The same without the limit, to show that the limit made the difference.
    EXPECT_EQ(RunCli({"--layer", "geojson", dir / "big.shp"}).status, 0);
}

}  // namespace
}  // namespace kernmark
