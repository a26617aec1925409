/*
 * Checks the rule for longitude and latitude at two levels. The first test hands definitions
 * straight to IsGeographicDefinition. The second writes shapefiles that differ only in their .prj
 * and asks both ShapefileIsGeographic and the opened source, so that the two answers cannot part.
 * Its files must be in place before either is asked, since the answer is read from disk.
 */
#include "input/GeographicRule.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <filesystem>
#include <string>

#include "input/ShapelibSource.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

struct Definition {
    const char* name;
    const char* wkt;
    bool geographic;
};

// Reading stops at the first bracket, so the GEOGCS inside a PROJCS or COMPD_CS has no say. The
// keyword is taken whole: GEOGCSX is no match, and the prose case fails because LONGITUDE is
// followed by another word, not a bracket. Only GEODCRS needs a look further in, where
// CS[Cartesian,3] turns it down and CS[ellipsoidal,2] does not.
TEST(GeographicRule, TheOutermostKeywordDecides) {
    // clang-format off
    const Definition cases[] = {
        {"WKT 1 geographic (ESRI)",  R"(GEOGCS["GCS_JGD_2011",DATUM["D_JGD_2011",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])", true},
        {"WKT 1 projected",          R"(PROJCS["JGD_2011_Japan_Zone_9",GEOGCS["GCS_JGD_2011",DATUM["D_JGD_2011",SPHEROID["GRS_1980",6378137.0,298.257222101]]],PROJECTION["Transverse_Mercator"],UNIT["Meter",1.0]])", false},
        {"WKT 2 GEOGCRS",            R"(GEOGCRS["JGD2011",DATUM["Japanese Geodetic Datum 2011",ELLIPSOID["GRS 1980",6378137,298.257222101]],CS[ellipsoidal,2]])", true},
        {"WKT 2 GEOGRAPHICCRS",      "GEOGRAPHICCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]],CS[ellipsoidal,2]]", true},
        {"WKT 2 GEODCRS ellipsoidal","GEODCRS[\"WGS 84\",DATUM[\"WGS 84\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]],CS[ellipsoidal,2]]", true},
        {"WKT 2 GEODCRS geocentric", "GEODCRS[\"WGS 84\",DATUM[\"WGS 84\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]],CS[Cartesian,3]]", false},
        {"WKT 2 PROJCRS holds a BASEGEOGCRS", R"(PROJCRS["JGD2011 / Japan Plane Rectangular CS IX",BASEGEOGCRS["JGD2011",DATUM["Japanese Geodetic Datum 2011"]],CONVERSION["Japan Plane Rectangular CS zone IX"]])", false},
        {"lower case, spaces, BOM",  "\xEF\xBB\xBF  geogcs [\"x\"]", true},
        {"parentheses",              "GEOGCS(\"x\")", true},
        {"compound",                 R"(COMPD_CS["x",GEOGCS["y"],VERT_CS["z"]])", false},
        {"geocentric WKT 1",         R"(GEOCCS["WGS 84",DATUM["WGS_1984"]])", false},
        {"a word, no bracket",       "GEOGCS", false},
        {"prose",                    "longitude and latitude, GEOGCS[\"x\"]", false},
        {"names no system",          "nonsense", false},
        {"empty",                    "", false},
        {"a longer keyword",         "GEOGCSX[\"x\"]", false},
    };
    // clang-format on
    for (const Definition& c : cases) EXPECT_EQ(IsGeographicDefinition(c.wkt), c.geographic) << c.name;
}

// Covers the ways a sidecar can turn out: absent, in either spelling of the extension, projected,
// and present but unreadable. The last must give false like an absent one, not an error.
TEST(GeographicRule, AShapefileIsGeographicOnlyByItsPrj) {
    testing::ScratchDir dir;
    // Bounds that would pass for degrees, shared by all the files, so that a guess from the
    // coordinates would fail the cases expected to be false.
    const testing::TestShape square = {testing::Square(139, 35, 140, 36)};
    for (const char* name : {"none", "lower", "upper", "projected", "unreadable"})
        testing::WriteShapeFile(dir / name, SHPT_POLYGON, {square});
    testing::WriteFile(dir / "lower.prj", "GEOGCS[\"x\"]");
    testing::WriteFile(dir / "upper.PRJ", "GEOGCS[\"x\"]");
    // A geographic system nested in a projected one, as real projected definitions have it: a
    // plain search for GEOGCS would wrongly accept this file.
    testing::WriteFile(dir / "projected.prj", "PROJCS[\"x\",GEOGCS[\"y\"]]");
    // A folder where the .prj should be: there, but no file to read.
    std::filesystem::create_directory(dir / "unreadable.prj");
    // clang-format off
    const struct { const char* name; bool geographic; } cases[] = {
        {"none",       false},  // lon/lat bounds alone do not make it so
        {"lower",      true},
        {"upper",      true},
        {"projected",  false},
        {"unreadable", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Here the path ends in .shp, so the sidecar's name has to replace that extension:
        // lower.shp leads to lower.prj.
        EXPECT_EQ(ShapefileIsGeographic(dir / (std::string(c.name) + ".shp")), c.geographic) << c.name;
        // The same file opened by its bare name, without .shp; the source must still find the .prj
        // and give the same answer.
        EXPECT_EQ(OpenShapelibSource(dir / c.name)->Geographic(), c.geographic) << c.name;
    }
}

}  // namespace
}  // namespace kernmark
