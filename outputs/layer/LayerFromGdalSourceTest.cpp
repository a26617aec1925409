// --layer on sources read through GDAL: the layer carries the fields,
// values and coordinate system GDAL reads from the source, whatever its
// format, and a point per row of the table.

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LayerTestRuns.h"
#include "testsupport/ScratchDir.h"

namespace kernmark {
namespace {

using layer::testing::Features;
using layer::testing::OpenLayer;
using layer::testing::RunCli;
using layer::testing::TableRows;
using testing::ReadFile;
using testing::ScratchDir;

// ogr2ogr with `args`; the test stops when it fails.
void Ogr2ogr(const ScratchDir& dir, const std::vector<std::string>& args) {
    const auto r = testing::RunProgram("/usr/bin/ogr2ogr", args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
}

// Parcels in zone IX (EPSG:6677): a square whose label is (5, 5); a flat
// polygon with no inside point; a square whose label is (30, 5). Text with
// a comma and quotes, an integer beyond 32 bits, a date, a boolean, nulls.
const char* const kParcels = R"({"type": "FeatureCollection",
 "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::6677"}},
 "features": [
 {"type": "Feature", "properties": {"地番": "千代田1-1", "code": 13101, "area": 11.66, "day": "2024-01-02",
  "big": 12345678901, "ok": true, "at": "2024-01-02T10:20:30+09:00"},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[0,10],[10,10],[10,0],[0,0]]]}},
 {"type": "Feature", "properties": {"地番": null, "code": 13102, "area": 10.25, "day": null, "big": 1, "ok": false},
  "geometry": {"type": "Polygon", "coordinates": [[[0,50],[100,50],[30,50],[0,50]]]}},
 {"type": "Feature", "properties": {"地番": "港, \"2\"", "code": null, "area": 20.5, "day": "2023-12-31",
  "big": 2, "ok": null},
  "geometry": {"type": "Polygon", "coordinates": [[[20,0],[20,10],[40,10],[40,0],[20,0]]]}}
]})";

const OGRSpatialReference& Zone9() {
    static const OGRSpatialReference zone9 = [] {
        OGRSpatialReference srs;
        srs.importFromEPSG(6677);
        return srs;
    }();
    return zone9;
}

TEST(LayerFromGdalSource, EachSourceFormatGivesItsFieldsValuesAndCoordinateSystem) {
    ScratchDir dir;
    testing::WriteFile(dir / "parcels.geojson", kParcels);
    // clang-format off
    const struct { const char* file; std::vector<std::string> options; } sources[] = {
        {"json/parcels.geojson", {"-f", "GeoJSON"}},
        {"gpkg/parcels.gpkg",    {"-f", "GPKG"}},
        {"fgb/parcels.fgb",      {"-f", "FlatGeobuf", "-lco", "SPATIAL_INDEX=NO"}},
    };
    // clang-format on
    for (const auto& s : sources) {
        const std::string path = dir / s.file;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<std::string> args = s.options;
        args.insert(args.end(), {path, dir / "parcels.geojson"});
        Ogr2ogr(dir, args);
        const auto sourceData = OpenLayer(path);
        ASSERT_TRUE(sourceData);
        OGRLayer& source = *sourceData->GetLayer(0);
        const auto sourceFeatures = Features(source);
        ASSERT_EQ(sourceFeatures.size(), 3u);
        const std::string base = path.substr(0, path.rfind('.'));

        for (const std::string format : {"gpkg", "geojson", "shp"}) {
            SCOPED_TRACE(std::string(s.file) + " --layer " + format);
            const auto r = RunCli({"--place", "label", "--digits", "6", "--layer", format, path});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err.find("--encoding"), std::string::npos) << "no guess to report: " << r.err;
            const auto rows = TableRows(base + ".csv");
            ASSERT_EQ(rows.size(), 3u);
            const auto dataset = OpenLayer(base + "_points." + format);
            ASSERT_TRUE(dataset);
            OGRLayer& layer = *dataset->GetLayer(0);
            const OGRSpatialReference* srs = layer.GetSpatialRef();
            ASSERT_TRUE(srs);
            // The source's own system; GeoJSON's is WGS 84, which GDAL reprojects to.
            EXPECT_STREQ(srs->GetAuthorityCode(nullptr), format == "geojson" ? "4326" : "6677");

            // The source's fields, under their own names, then ours.
            OGRFeatureDefn& fields = *layer.GetLayerDefn();
            OGRFeatureDefn& sourceFields = *source.GetLayerDefn();
            ASSERT_EQ(fields.GetFieldCount(), sourceFields.GetFieldCount() + 4);
            for (int i = 0; i < sourceFields.GetFieldCount(); ++i) {
                EXPECT_STREQ(fields.GetFieldDefn(i)->GetNameRef(), sourceFields.GetFieldDefn(i)->GetNameRef());
                // A GeoPackage keeps every type, a date with a time included.
                if (format == "gpkg") {
                    EXPECT_EQ(fields.GetFieldDefn(i)->GetType(), sourceFields.GetFieldDefn(i)->GetType()) << i;
                    EXPECT_EQ(fields.GetFieldDefn(i)->GetSubType(), sourceFields.GetFieldDefn(i)->GetSubType()) << i;
                }
            }
            for (const char* own : {"no", "iPart", "leng_a", "clearance"})
                EXPECT_GE(fields.GetFieldIndex(own), 0) << own;

            const auto features = Features(layer);
            ASSERT_EQ(features.size(), rows.size()) << "one point per row";
            for (std::size_t k = 0; k < features.size(); ++k) {
                const OGRFeature& feature = *features[k];
                const OGRFeature& from = *sourceFeatures[k];
                for (int i = 0; i < sourceFields.GetFieldCount(); ++i) {
                    const std::string name = sourceFields.GetFieldDefn(i)->GetNameRef();
                    SCOPED_TRACE(std::to_string(k) + " " + name);
                    // A shapefile has no boolean type: GDAL reads its logical field as T, F or ?.
                    if (format == "shp" && sourceFields.GetFieldDefn(i)->GetSubType() == OFSTBoolean) {
                        EXPECT_STREQ(feature.GetFieldAsString(i), !from.IsFieldSetAndNotNull(i) ? "?"
                                                                  : from.GetFieldAsInteger(i)   ? "T"
                                                                                                : "F");
                        continue;
                    }
                    ASSERT_EQ(feature.IsFieldSetAndNotNull(i), from.IsFieldSetAndNotNull(i));
                    if (!from.IsFieldSetAndNotNull(i)) continue;
                    // A .dbf writes a real with its field's decimals (20.50): the number is the same.
                    if (sourceFields.GetFieldDefn(i)->GetType() == OFTReal)
                        EXPECT_EQ(feature.GetFieldAsDouble(i), from.GetFieldAsDouble(i));
                    else
                        EXPECT_STREQ(feature.GetFieldAsString(i), from.GetFieldAsString(i));
                }
                EXPECT_EQ(feature.GetFieldAsInteger(fields.GetFieldIndex("no")), static_cast<int>(k));
                const OGRGeometry* point = feature.GetGeometryRef();
                if (k == 1) {
                    EXPECT_EQ(point, nullptr) << "a row without a point";
                    EXPECT_EQ(rows[k][1], "");
                    continue;
                }
                ASSERT_NE(point, nullptr);
                OGRPoint inSource(point->toPoint()->getX(), point->toPoint()->getY());
                if (format == "geojson") {
                    OGRSpatialReference zone9 = Zone9();
                    zone9.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
                    inSource.assignSpatialReference(const_cast<OGRSpatialReference*>(srs));
                    ASSERT_EQ(inSource.transformTo(&zone9), OGRERR_NONE);
                }
                const double tolerance = format == "geojson" ? 1e-3 : 0.5e-6;
                EXPECT_NEAR(inSource.getX(), std::stod(rows[k][1]), tolerance);
                EXPECT_NEAR(inSource.getY(), std::stod(rows[k][2]), tolerance);
            }
            // What the comparison above rests on: the values are there.
            EXPECT_STREQ(features[0]->GetFieldAsString(0), "千代田1-1");
            EXPECT_STREQ(features[2]->GetFieldAsString(0), "港, \"2\"");
            EXPECT_EQ(features[0]->GetFieldAsInteger64(fields.GetFieldIndex("big")), 12345678901);
            EXPECT_DOUBLE_EQ(features[2]->GetFieldAsDouble(fields.GetFieldIndex("area")), 20.5);
        }
    }
}

TEST(LayerFromGdalSource, ALayerChosenFromSeveralIsNamedAsItsTable) {
    ScratchDir dir;
    testing::WriteFile(dir / "parcels.geojson", kParcels);
    testing::WriteFile(dir / "blocks.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"block": "A"},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[0,2],[2,2],[2,0],[0,0]]]}}]})");
    Ogr2ogr(dir, {"-f", "GPKG", "-nln", "parcels", dir / "two.gpkg", dir / "parcels.geojson"});
    Ogr2ogr(dir, {"-update", "-nln", "blocks", dir / "two.gpkg", dir / "blocks.geojson"});

    auto r = RunCli({"--input-layer", "blocks", "--layer", "gpkg", "--layer", "shp", dir / "two.gpkg"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testing::FileExists(dir / "two_blocks.csv"));
    for (const std::string format : {"gpkg", "shp"}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(testing::FileExists(dir / ("two_points." + format)));
        const auto dataset = OpenLayer(dir / ("two_blocks_points." + format));
        ASSERT_TRUE(dataset);
        const auto features = Features(*dataset->GetLayer(0));
        ASSERT_EQ(features.size(), 1u);
        EXPECT_STREQ(features[0]->GetFieldAsString("block"), "A");
        // A GeoJSON without "crs" is in WGS 84, as GDAL reads it, and so is their layer.
        const OGRSpatialReference* srs = dataset->GetLayer(0)->GetSpatialRef();
        ASSERT_TRUE(srs);
        EXPECT_STREQ(srs->GetAuthorityCode(nullptr), "4326");
    }

    // No encoding to choose for a source that GDAL reads.
    r = RunCli({"--layer", "gpkg", "--encoding", "CP932", "--input-layer", "blocks", dir / "two.gpkg"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("--encoding はシェープファイルの属性表 (.dbf) にだけ使えます"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kernmark
