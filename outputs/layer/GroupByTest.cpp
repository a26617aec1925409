// kernmark-cli --group-by: features of one value labelled as one shape, on
// shapefiles the tests write and files ogr2ogr makes of them, as a user
// would make a municipality's islands of its multi-part outline.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "EncodingFixtures.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::ProgramResult;
using testing::Ring;
using testing::ScratchDir;
using testing::Square;

ProgramResult Cli(const ScratchDir& dir, const std::vector<std::string>& args) {
    return testing::RunProgram(KERNMARK_CLI, args, dir.path());
}

void Ogr2ogr(const ScratchDir& dir, const std::vector<std::string>& args) {
    const ProgramResult r = testing::RunProgram("/usr/bin/ogr2ogr", args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
}

Ring Hole(double x0, double y0, double x1, double y1) {
    Ring ring = Square(x0, y0, x1, y1);
    std::reverse(ring.begin(), ring.end());
    return ring;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// A row without its number.
std::string AfterNumber(const std::string& line) { return line.substr(line.find(',')); }

// Four countries of several pieces each, the largest not always first, one
// with a lake; their codes need quoting in a table, and one has none.
void WriteCountries(const std::string& base) {
    testing::WriteShapeFile(base, SHPT_POLYGON,
                            {{Square(0, 0, 1, 1), Square(3, 0, 7, 3), Hole(4, 1, 5, 2), Square(8, 0, 8.5, 0.5)},
                             {Square(10, 0, 12, 2), Square(13, 0, 13.5, 0.5)},
                             {Square(20, 0, 20.2, 0.2), Square(20, 1, 20.3, 1.3), Square(21, 0, 24, 1)},
                             {Square(30, 0, 32, 3), Square(33, 0, 34, 1)}});
    testing::WriteAttributeTable(base, {{"code", 'C', 12}}, {{"13101"}, {"A,1"}, {"say \"q\""}, {""}});
}

TEST(GroupBy, ExplodedCountriesGiveEachCountrysLabel) {
    ScratchDir dir;
    WriteCountries(dir / "countries");
    ASSERT_EQ(Cli(dir, {"--place", "label", dir / "countries.shp"}).status, 0);
    const std::vector<std::string> countries = Lines(testing::ReadFile(dir / "countries.csv"));
    ASSERT_EQ(countries.size(), 5u);
    const std::string codes[] = {"13101", "\"A,1\"", "\"say \"\"q\"\"\"", ""};
    std::vector<std::string> expected = {countries[0] + ",code"};
    for (int k = 0; k < 4; ++k) expected.push_back(countries[k + 1] + "," + codes[k]);

    // Every island a feature of its own, as a national file keeps them; and
    // the same islands in a GeoPackage, the countries' interleaved, so that
    // the groups come in another order and are read from far apart.
    Ogr2ogr(dir, {"-explodecollections", dir / "islands.shp", dir / "countries.shp"});
    Ogr2ogr(dir, {"-f", "GPKG", "-nln", "islands", dir / "mixed.gpkg", dir / "islands.shp", "-dialect", "SQLite",
                  "-sql", "SELECT * FROM islands ORDER BY (rowid * 7 + 3) % 10 DESC"});
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        ProgramResult r = Cli(dir, {"--place", "label", "--group-by", "code", "--jobs", jobs, dir / "islands.shp"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, dir / "islands.shp: ゲタ10000000、大きさ (clearance) はファイルの座標の単位\n");
        EXPECT_EQ(Lines(testing::ReadFile(dir / "islands.csv")), expected);

        r = Cli(dir, {"--place", "label", "--group-by", "code", "--jobs", jobs, dir / "mixed.gpkg"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> mixed = Lines(testing::ReadFile(dir / "mixed.csv"));
        ASSERT_EQ(mixed.size(), expected.size());
        EXPECT_EQ(mixed[0], expected[0]);
        std::map<std::string, std::string> byCountry, byGroup;
        for (std::size_t i = 1; i < expected.size(); ++i) {
            byCountry[expected[i].substr(expected[i].rfind(','))] = AfterNumber(expected[i]);
            byGroup[mixed[i].substr(mixed[i].rfind(','))] = AfterNumber(mixed[i]);
            EXPECT_EQ(mixed[i].substr(0, mixed[i].find(',')), std::to_string(i - 1));
        }
        EXPECT_EQ(byGroup, byCountry);
        EXPECT_NE(mixed, expected);  // the order of first appearance is the GeoPackage's
    }
}

// A municipality file as the national data gives it: Japanese field names
// and values in CP932, with no .cpg to say so.
TEST(GroupBy, JapaneseFieldAndValuesInCp932WithoutCpg) {
    ScratchDir dir;
    const std::vector<std::string> names = layer::testing::JapaneseNames();
    std::vector<testing::TestShape> shapes;
    std::vector<testing::AttributeRecord> records;
    // Each municipality's mainland and a small island after it, then an
    // island of the first again.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double x = 130.0 + static_cast<double>(i);
        shapes.push_back({Square(x, 30, x + 0.5, 30.5)});
        shapes.push_back({Square(x + 0.7, 30, x + 0.8, 30.1)});
        records.push_back({layer::testing::Encoded(names[i], "CP932"), layer::testing::Encoded("本島", "CP932")});
        records.push_back({layer::testing::Encoded(names[i], "CP932"), layer::testing::Encoded("離島", "CP932")});
    }
    shapes.push_back({Square(130.2, 31, 130.3, 31.1)});
    records.push_back({layer::testing::Encoded(names[0], "CP932"), ""});
    testing::WriteShapeFile(dir / "n03", SHPT_POLYGON, shapes);
    testing::WriteAttributeTable(
        dir / "n03",
        {{layer::testing::Encoded("市区町村名", "CP932"), 'C', 20}, {layer::testing::Encoded("島", "CP932"), 'C', 10}},
        records);

    const ProgramResult r = Cli(dir, {"--place", "label", "--group-by", "市区町村名", "--layer", "geojson", "--picture",
                                      "png", dir / "n03.shp"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The encoding judged from the text is said once, for the table and the layer both.
    const std::string guess =
        ": 属性表に符号化方式の指定がないため、文字から CP932 と判断しました (違うときは --encoding で指定できます)\n";
    EXPECT_EQ(r.err, dir / "n03.shp" + guess + dir / "n03.shp: ゲタ10000000、大きさ (clearance) はファイルの座標の単位\n" + dir / "n03.shp" +
                         ": 座標系 (.prj) がないため、GeoJSON の座標は元の値のまま書きます\n");
    const std::vector<std::string> table = Lines(testing::ReadFile(dir / "n03.csv"));
    ASSERT_EQ(table.size(), names.size() + 1);
    EXPECT_EQ(table[0], "no,X,Y,iPart,leng_a,clearance,市区町村名");
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string parts = i == 0 ? "3" : "2";
        const std::string x = std::to_string(130 + i) + ".250";
        EXPECT_EQ(table[i + 1], std::to_string(i) + "," + x + ",30.250," + parts + ",5000000,0.250," + names[i]);
    }
    // The layer: a point for each group, with its first feature's attributes.
    const std::string layer = testing::ReadFile(dir / "n03_points.geojson");
    std::size_t features = 0;
    for (std::size_t at = layer.find("\"Feature\""); at != std::string::npos; at = layer.find("\"Feature\"", at + 1))
        ++features;
    EXPECT_EQ(features, names.size());
    EXPECT_NE(layer.find("\"市区町村名\": \"千代田区\", \"島\": \"本島\", \"no\": 1,"), std::string::npos) << layer;
    EXPECT_EQ(layer.find("離島"), std::string::npos);
    EXPECT_GT(testing::ReadFile(dir / "n03_points.png").size(), 1000u);

    // A few kanji names alone, which read as GB18030's rare characters too,
    // are still judged CP932.
    testing::WriteShapeFile(dir / "few", SHPT_POLYGON,
                            {{Square(0, 0, 1, 1)}, {Square(2, 0, 3, 1)}, {Square(1.2, 0, 1.4, 0.2)}});
    testing::WriteAttributeTable(dir / "few", {{layer::testing::Encoded("市区町村名", "CP932"), 'C', 20}},
                                 {{layer::testing::Encoded("千代田区", "CP932")},
                                  {layer::testing::Encoded("新宿区", "CP932")},
                                  {layer::testing::Encoded("千代田区", "CP932")}});
    const ProgramResult few = Cli(dir, {"--place", "label", "--group-by", "市区町村名", dir / "few.shp"});
    EXPECT_EQ(few.status, 0) << few.err;
    EXPECT_EQ(Lines(testing::ReadFile(dir / "few.csv")),
              (std::vector<std::string>{"no,X,Y,iPart,leng_a,clearance,市区町村名",
                                        "0,0.500,0.500,2,100000000,0.500,千代田区",
                                        "1,2.500,0.500,1,100000000,0.500,新宿区"}));

    // Named, the encoding is taken as it is, without a word.
    const ProgramResult named = Cli(
        dir, {"--place", "label", "--group-by", "市区町村名", "--encoding", "CP932", dir / "n03.shp"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.err, dir / "n03.shp: ゲタ10000000、大きさ (clearance) はファイルの座標の単位\n");
    EXPECT_EQ(Lines(testing::ReadFile(dir / "n03.csv")), table);
}

TEST(GroupBy, FileErrorsAndUsage) {
    ScratchDir dir;
    WriteCountries(dir / "countries");
    Ogr2ogr(dir, {"-f", "GPKG", dir / "countries.gpkg", dir / "countries.shp"});
    testing::WriteShapeFile(dir / "nodbf", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    testing::WriteShapeFile(dir / "short", SHPT_POLYGON, {{Square(0, 0, 1, 1)}, {Square(2, 0, 3, 1)}});
    testing::WriteAttributeTable(dir / "short", {{"code", 'C', 4}}, {{"a"}});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;  // what standard error begins with
    };
    const std::string shp = dir / "countries.shp";
    const std::string gpkg = dir / "countries.gpkg";
    // clang-format off
    const Case cases[] = {
        {"no such field",      {"--place", "label", "--group-by", "CODE", shp, gpkg},
                               2, shp + ": フィールド「CODE」がありません (フィールド: code)\n" +
                                  gpkg + ": フィールド「CODE」がありません (フィールド: code)\n"},
        {"no attribute table", {"--place", "label", "--group-by", "code", dir / "nodbf.shp"},
                               2, dir / "nodbf.shp: 属性表 (.dbf) がないため --group-by のフィールドを読めません.\n"},
        {"fewer records",      {"--place", "label", "--group-by", "code", dir / "short.shp"},
                               2, dir / "short.shp: 属性表のレコードは 1 件、図形は 2 個です: --group-by の値が図形と合いません.\n"},
        {"table placement",    {"--group-by", "code", shp},             64, "kernmark-cli: --group-by は --place label か --place box とともに指定します\n"},
        {"no value",           {"--place", "label", shp, "--group-by"}, 64, "kernmark-cli: --group-by に値がありません\n"},
        {"empty value",        {"--place", "label", "--group-by=", shp}, 64, "kernmark-cli: --group-by に値がありません\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = Cli(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
        EXPECT_FALSE(testing::FileExists(dir / "countries.csv"));
        EXPECT_FALSE(testing::FileExists(dir / "nodbf.csv"));
        EXPECT_FALSE(testing::FileExists(dir / "short.csv"));
    }
    // A file that cannot be grouped does not keep the next from its table.
    const ProgramResult r = Cli(dir, {"--place", "label", "--group-by", "code", dir / "nodbf.shp", gpkg});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(testing::ReadFile(dir / "countries.csv")).size(), 5u);
}

}  // namespace
}  // namespace kernmark
