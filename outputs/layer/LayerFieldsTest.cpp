// kernmark-cli --layer where a layer's fields could lose a value: a
// shapefile's fixed widths, and a table whose records and shapes do not
// pair up. Each layer is read back through GDAL.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LayerTestRuns.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark::layer {
namespace {

using kernmark::testing::ReadFile;
using kernmark::testing::ScratchDir;
using testing::Features;
using testing::OpenLayer;
using testing::RunCli;
using testing::WriteSquares;

// A shapefile's field is as wide as its widest value needs: a real of two
// decimals in a field of 6 holds 123.45 but needs 7 for 1234.50, the
// world's populations need 26 for 15 decimals, and the UTF-8 of a UTF-8
// source stays UTF-8. Nothing is cut, and GDAL has nothing to say.
TEST(LayerFields, AShapefilesFieldsHoldEveryValue) {
    ScratchDir dir;
    WriteSquares(dir / "t", 3);
    kernmark::testing::WriteAttributeTable(
        dir / "t", {{"AREA", 'N', 6, 2}, {"CODE", 'N', 4}, {"pop", 'N', 24, 15}, {"NAME", 'C', 17}},
        {{"123.45", "9999", "1.36427e+09", "Peña Señora €"},
         {"1234.5", "-999", "1", "Alto da Nação"},
         {"", "", "", ""}},
        "UTF-8");
    const auto r = RunCli({"--layer", "shp", dir / "t.shp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, dir / "t.shp: ゲタ100000000\n") << "no line but the caption";
    EXPECT_EQ(ReadFile(dir / "t_points.cpg"), "UTF-8");

    const GDALDatasetUniquePtr dataset = OpenLayer(dir / "t_points.shp");
    ASSERT_TRUE(dataset);
    OGRLayer& layer = *dataset->GetLayer(0);
    const OGRFeatureDefn& definition = *layer.GetLayerDefn();
    EXPECT_EQ(definition.GetFieldDefn(0)->GetWidth(), 7);
    EXPECT_EQ(definition.GetFieldDefn(0)->GetPrecision(), 2);
    EXPECT_EQ(definition.GetFieldDefn(1)->GetWidth(), 4) << "at its width, as the source";
    EXPECT_EQ(definition.GetFieldDefn(2)->GetWidth(), 26);
    const auto features = Features(layer);
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[0]->GetFieldAsDouble(0), 123.45);
    EXPECT_EQ(features[1]->GetFieldAsDouble(0), 1234.5);
    EXPECT_EQ(features[0]->GetFieldAsInteger(1), 9999);
    EXPECT_EQ(features[1]->GetFieldAsInteger(1), -999);
    EXPECT_EQ(features[0]->GetFieldAsDouble(2), 1364270000);
    EXPECT_STREQ(features[0]->GetFieldAsString(3), "Peña Señora €");
    EXPECT_STREQ(features[1]->GetFieldAsString(3), "Alto da Nação");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(features[2]->IsFieldSetAndNotNull(i)) << i;
}

// A real holds more decimals than its field declares, as real files do:
// GDAL reads them all, and every layer writes them back the same, the
// shapefile's field widened to hold them. Where no number field can (more
// than 20 characters, an integer beyond 2^53 in a real without decimals,
// which GDAL would round), the shapefile's field is the source's text,
// with a note; nothing is rounded, nothing refused.
TEST(LayerFields, NumbersAreWrittenAsGdalReadsThem) {
    ScratchDir dir;
    WriteSquares(dir / "t", 3);
    // clang-format off
    const std::vector<kernmark::testing::AttributeField> fields = {
        {"LENGTH", 'N', 19, 5}, {"PI", 'N', 8, 2}, {"TINY", 'N', 10, 5}, {"EXACT", 'N', 8, 3},
        {"BIG", 'N', 20, 0}, {"SMALL", 'N', 24, 3}, {"E", 'N', 20, 3}};
    const std::vector<kernmark::testing::AttributeRecord> records = {
        {"1429.48681360561", "3.14159", "-2.5E-07", "1.5", "12345678901234567890", "1.2345678901234567e-10",
         "2.7182818284590451"},
        {"-12.5", "100", "0.1", "-0.125", "42", "7", "0.1"},
        {"", "", "", "", "", "", ""}};
    // clang-format on
    kernmark::testing::WriteAttributeTable(dir / "t", fields, records, "UTF-8");
    const auto r = RunCli({"--layer", "shp", "--layer", "gpkg", "--layer", "geojson", dir / "t.shp"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string shp = dir / "t.shp: ";
    EXPECT_EQ(r.err,
              shp + "ゲタ100000000\n" + shp +
                  "属性「BIG」には 2^53 "
                  "を超える整数があり、シェープファイルの数値では丸められるため、文字列として書きます\n" +
                  shp +
                  "属性「SMALL」の値には .dbf の数値 (24 文字まで) に収まらないものがあるため、文字列として書きます\n" +
                  shp + "座標系 (.prj) がないため、GeoJSON の座標は元の値のまま書きます\n");

    const GDALDatasetUniquePtr source = OpenLayer(dir / "t.shp");
    ASSERT_TRUE(source);
    const auto expected = Features(*source->GetLayer(0));
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[0]->GetFieldAsDouble(0), 1429.48681360561) << "GDAL reads every decimal";
    for (const std::string format : {"shp", "gpkg", "geojson"}) {
        SCOPED_TRACE(format);
        const GDALDatasetUniquePtr dataset = OpenLayer(dir / ("t_points." + format));
        ASSERT_TRUE(dataset);
        OGRLayer& layer = *dataset->GetLayer(0);
        const auto features = Features(layer);
        ASSERT_EQ(features.size(), 3u);
        for (std::size_t k = 0; k < features.size(); ++k)
            for (int i = 0; i < 7; ++i) {
                SCOPED_TRACE(fields[i].name + " of feature " + std::to_string(k));
                EXPECT_EQ(features[k]->IsFieldSetAndNotNull(i), expected[k]->IsFieldSetAndNotNull(i));
                if (!expected[k]->IsFieldSetAndNotNull(i)) continue;
                const bool text = format == "shp" && (i == 4 || i == 5);
                if (text)
                    EXPECT_STREQ(features[k]->GetFieldAsString(i), records[k][i].c_str());
                else
                    EXPECT_EQ(features[k]->GetFieldAsDouble(i), expected[k]->GetFieldAsDouble(i));
            }
        if (format == "shp") {
            const OGRFeatureDefn& definition = *layer.GetLayerDefn();
            EXPECT_EQ(definition.GetFieldDefn(0)->GetPrecision(), 11);
            EXPECT_EQ(definition.GetFieldDefn(0)->GetWidth(), 19) << "the source's width holds it";
            EXPECT_EQ(definition.GetFieldDefn(1)->GetPrecision(), 5);
            EXPECT_EQ(definition.GetFieldDefn(2)->GetPrecision(), 8);
            EXPECT_EQ(definition.GetFieldDefn(2)->GetWidth(), 11) << "-0.00000025, widened";
            EXPECT_EQ(definition.GetFieldDefn(3)->GetPrecision(), 3) << "declared decimals are kept";
            EXPECT_EQ(definition.GetFieldDefn(4)->GetType(), OFTString);
            EXPECT_EQ(definition.GetFieldDefn(5)->GetType(), OFTString);
        }
    }
}

// A null shape right after a shape with a point: the table's row repeats
// the leng_a before it, the layer's feature has none, nor a point, and
// keeps its own iPart.
TEST(LayerFields, AShapeWithoutAPointHasNoLengA) {
    ScratchDir dir;
    kernmark::testing::WriteShapeFile(dir / "t", SHPT_POLYGON, {{kernmark::testing::Square(0, 0, 1, 1)}, {}});
    const auto r = RunCli({"--layer", "gpkg", dir / "t.shp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir / "t.csv"),
              "no,X,Y,iPart,leng_a\r\n0,0.500,0.500,1,1000000000\r\n1,0.500,0.500,1,1000000000\r\n");
    const GDALDatasetUniquePtr dataset = OpenLayer(dir / "t_points.gpkg");
    ASSERT_TRUE(dataset);
    const auto features = Features(*dataset->GetLayer(0));
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[0]->GetFieldAsInteger64("leng_a"), 1000000000);
    EXPECT_TRUE(features[1]->IsFieldNull(features[1]->GetFieldIndex("leng_a")));
    EXPECT_EQ(features[1]->GetFieldAsInteger("iPart"), 1);
    EXPECT_EQ(features[1]->GetGeometryRef(), nullptr);
    EXPECT_EQ(features[0]->GetFieldIndex("clearance"), -1) << "only the label placement has it";
}

// Under the label placement the layer's last field is the circle's radius,
// a real, in every format: empty for a shape without a point.
TEST(LayerFields, TheLabelPlacementAddsTheClearance) {
    ScratchDir dir;
    kernmark::testing::WriteShapeFile(dir / "t", SHPT_POLYGON, {{kernmark::testing::Square(0, 0, 1, 1)}, {}});
    const auto r = RunCli(
        {"--place", "label", "--layer", "gpkg", "--layer", "shp", "--layer", "geojson", dir / "t.shp"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* format : {"gpkg", "shp", "geojson"}) {
        SCOPED_TRACE(format);
        const GDALDatasetUniquePtr dataset = OpenLayer(dir / "t_points." + format);
        ASSERT_TRUE(dataset);
        OGRLayer& layer = *dataset->GetLayer(0);
        const int field = layer.GetLayerDefn()->GetFieldIndex("clearance");
        ASSERT_EQ(field, layer.GetLayerDefn()->GetFieldCount() - 1);
        EXPECT_EQ(layer.GetLayerDefn()->GetFieldDefn(field)->GetType(), OFTReal);
        const auto features = Features(layer);
        ASSERT_EQ(features.size(), 2u);
        EXPECT_EQ(features[0]->GetFieldAsDouble(field), 0.5);
        EXPECT_FALSE(features[1]->IsFieldSetAndNotNull(field));
    }
}

// A table with fewer records than shapes leaves the last shapes without
// attributes, one with more has records no shape stands for: either way
// one line names both counts, the layer is written with what there is,
// and the status says it is not whole. Two formats say it once.
TEST(LayerFields, RecordsAndShapesThatDoNotPairUpAreAnIncompleteLayer) {
    const struct {
        int records;
        const char* line;
    } cases[] = {
        {2, "属性表のレコードは 2 件、図形は 3 個です: 図形 2 からは属性が空です\n"},
        {4, "属性表のレコードは 4 件、図形は 3 個です: 図形のないレコードはレイヤーに入りません\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        ScratchDir dir;
        WriteSquares(dir / "t", 3);
        std::vector<kernmark::testing::AttributeRecord> records;
        for (int i = 0; i < c.records; ++i) records.push_back({"name " + std::to_string(i)});
        kernmark::testing::WriteAttributeTable(dir / "t", {{"NAME", 'C', 10}}, records);
        const auto r = RunCli({"--layer", "gpkg", "--layer", "shp", dir / "t.shp"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, dir / "t.shp: ゲタ100000000\n" + dir / "t.shp: " + c.line);
        for (const char* format : {"gpkg", "shp"}) {
            const GDALDatasetUniquePtr dataset = OpenLayer(dir / "t_points." + format);
            ASSERT_TRUE(dataset) << format;
            const auto features = Features(*dataset->GetLayer(0));
            ASSERT_EQ(features.size(), 3u) << format;
            for (int i = 0; i < 3; ++i) {
                if (i < c.records)
                    EXPECT_EQ(features[i]->GetFieldAsString(0), "name " + std::to_string(i));
                else
                    EXPECT_FALSE(features[i]->IsFieldSetAndNotNull(0)) << format;
            }
        }
    }
}

}  // namespace
}  // namespace kernmark::layer
