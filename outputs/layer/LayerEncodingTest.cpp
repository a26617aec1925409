// kernmark-cli --layer on tables as real files hold them, each layer read
// back through GDAL: one encoding per file, the text equal to what GDAL
// reads from the source in that encoding, and a shapefile layer in the
// source's encoding where it holds every value.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EncodingFixtures.h"
#include "LayerTestRuns.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark::layer {
namespace {

using kernmark::testing::Listing;
using kernmark::testing::ReadFile;
using kernmark::testing::ScratchDir;
using testing::Encoded;
using testing::Features;
using testing::GermanEuroNames;
using testing::GreekNames;
using testing::JapaneseNames;
using testing::Joined;
using testing::KoreanNames;
using testing::OpenLayer;
using testing::PolishCzechNames;
using testing::RomanianNames;
using testing::RunCli;
using testing::RussianNames;
using testing::SimplifiedChineseNames;
using testing::TraditionalChineseNames;
using testing::TurkishNames;
using testing::WesternNames;
using testing::WriteSquares;

// base.shp with one square per record, and base.dbf with the records as
// given, in a field NAME wide enough for each.
void WriteNamedSquares(const std::string& base, const std::vector<std::string>& names, const std::string& codePage) {
    WriteSquares(base, static_cast<int>(names.size()));
    std::size_t width = 1;
    std::vector<kernmark::testing::AttributeRecord> records;
    for (const std::string& name : names) {
        width = std::max(width, name.size());
        records.push_back({name});
    }
    kernmark::testing::WriteAttributeTable(base, {{"NAME", 'C', static_cast<int>(width)}}, records, codePage);
}

// The first field of every feature.
std::vector<std::string> FirstFieldTexts(const std::string& path, const std::vector<std::string>& openOptions = {}) {
    std::vector<std::string> texts;
    const GDALDatasetUniquePtr dataset = OpenLayer(path, openOptions);
    if (!dataset) return {"(cannot open " + path + ")"};
    for (const OGRFeatureUniquePtr& feature : Features(*dataset->GetLayer(0)))
        texts.push_back(feature->IsFieldSetAndNotNull(0) ? feature->GetFieldAsString(0) : "(null)");
    return texts;
}

std::string GuessLine(const std::string& shp, const std::string& charset) {
    return shp + ": 属性表に符号化方式の指定がないため、文字から " + charset +
           " と判断しました (違うときは --encoding で指定できます)\n";
}

// Each table is read in one encoding, chosen before any value is read: the
// user's, the .cpg's, the header byte's, or judged from all of its text.
// The layer's text is what GDAL reads from the source in that encoding,
// and a shapefile layer keeps it, with a .cpg that names it.
TEST(LayerEncoding, EachFileIsReadInOneEncodingAsGdalReadsIt) {
    const std::vector<std::string> utf8 = Joined(JapaneseNames(), WesternNames());
    // Three kanji in UTF-16: a table no .dbf can be written in, since
    // dBase's own bytes are ASCII; these have no byte 00 or 20 in it.
    const std::vector<std::string> utf16 = {"東京都", "港区", "北区"};
    const struct {
        const char* name;
        std::vector<std::string> names;  // UTF-8
        std::string charset;             // of the source's bytes, and what the layer reads them as
        std::string codePage;            // the writer's: "", "LDID/n" or the .cpg
        std::string option;              // --encoding
        bool guessed;
        std::string shapefileCpg;
    } cases[] = {
        // clang-format off
        {"CP932 without .cpg, byte 0", JapaneseNames(), "CP932", "", "", true, "932"},
        {"CP932, byte 0x57", JapaneseNames(), "CP932", "LDID/87", "", true, "932"},
        {"CP932 with .cpg", JapaneseNames(), "CP932", "932", "", false, "932"},
        {"CP932, byte 19", JapaneseNames(), "CP932", "LDID/19", "", false, "932"},
        {"EUC-JP without .cpg", JapaneseNames(), "EUC-JP", "", "", true, "EUC-JP"},
        {"CP1252, byte 0x57", WesternNames(), "CP1252", "LDID/87", "", true, "1252"},
        {"CP1252, byte 0", WesternNames(), "CP1252", "", "", true, "1252"},
        {"UTF-8 with .cpg", utf8, "UTF-8", "UTF-8", "", false, "UTF-8"},
        {"UTF-8 without .cpg", utf8, "UTF-8", "", "", true, "UTF-8"},
        {"--encoding over a wrong .cpg", JapaneseNames(), "CP932", "1252", "CP932", false, "932"},
        {"UTF-16: the shapefile layer is UTF-8", utf16, "UTF-16LE", "", "UTF-16LE", false, "UTF-8"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::vector<std::string> bytes = Encoded(c.names, c.charset);
        WriteNamedSquares(dir / "t", bytes, c.codePage);
        std::vector<std::string> args = {"--layer", "gpkg", "--layer", "shp", dir / "t.shp"};
        if (!c.option.empty()) args.insert(args.begin(), {"--encoding", c.option});
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const bool noted = r.err.find(GuessLine(dir / "t.shp", c.charset)) != std::string::npos;
        EXPECT_EQ(noted, c.guessed) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.guessed ? 2 : 1) << "the caption and the guess once";

        const std::vector<std::string> source = FirstFieldTexts(dir / "t.shp", {"ENCODING=" + c.charset});
        if (c.charset != "UTF-16LE") {
            EXPECT_EQ(source, c.names) << "GDAL reads the fixture as written";
        }
        EXPECT_EQ(FirstFieldTexts(dir / "t_points.gpkg"), source);
        EXPECT_EQ(FirstFieldTexts(dir / "t_points.shp"), source);
        EXPECT_EQ(ReadFile(dir / "t_points.cpg"), c.shapefileCpg);
    }
}

// Files in every encoding a shapefile is found in, without .cpg or byte:
// the layer holds what GDAL reads told the right encoding, and says the
// guess before the layer is written (the line comes before the layer's own
// error when the layer then fails).
TEST(LayerEncoding, EveryEncodingIsGuessedAsGdalReadsIt) {
    const struct {
        std::vector<std::string> names;  // UTF-8
        std::string charset;             // of the source's bytes, as GDAL is told
        std::string guess;               // what the guess is
        std::string shapefileCpg;
    } cases[] = {
        // clang-format off
        {PolishCzechNames(), "CP1250", "CP1250", "1250"},
        {PolishCzechNames(), "ISO-8859-2", "ISO-8859-2", "88592"},
        {RomanianNames(), "ISO-8859-2", "ISO-8859-2", "88592"},
        {RussianNames(), "CP1251", "CP1251", "1251"},
        {RussianNames(), "KOI8-R", "KOI8-R", "KOI8-R"},
        {RussianNames(), "ISO-8859-5", "ISO-8859-5", "88595"},
        {GreekNames(), "CP1253", "CP1253", "1253"},
        {GreekNames(), "ISO-8859-7", "ISO-8859-7", "88597"},
        {TurkishNames(), "CP1254", "CP1254", "1254"},
        {GermanEuroNames(), "ISO-8859-15", "ISO-8859-15", "885915"},
        {KoreanNames(), "CP949", "CP949", "949"},
        {KoreanNames(), "EUC-KR", "CP949", "949"},
        {SimplifiedChineseNames(), "GBK", "GB18030", "GB18030"},
        {TraditionalChineseNames(), "BIG5", "BIG5", "BIG5"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        ScratchDir dir;
        WriteNamedSquares(dir / "t", Encoded(c.names, c.charset), "");
        const auto r = RunCli({"--layer", "gpkg", "--layer", "shp", dir / "t.shp"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(GuessLine(dir / "t.shp", c.guess)), std::string::npos) << r.err;
        const std::vector<std::string> source = FirstFieldTexts(dir / "t.shp", {"ENCODING=" + c.charset});
        EXPECT_EQ(source, c.names) << "GDAL reads the fixture as written";
        EXPECT_EQ(FirstFieldTexts(dir / "t_points.gpkg"), source);
        EXPECT_EQ(FirstFieldTexts(dir / "t_points.shp"), source);
        EXPECT_EQ(ReadFile(dir / "t_points.cpg"), c.shapefileCpg);
    }

    ScratchDir dir;
    WriteNamedSquares(dir / "t", Encoded(RussianNames(), "CP1251"), "");
    const auto r = RunCli({"--layer", "gpkg", dir / "t.shp"}, 4096);
    EXPECT_EQ(r.status, 2);
    const std::size_t guess = r.err.find(GuessLine(dir / "t.shp", "CP1251"));
    const std::size_t error = r.err.find(dir / "t.shp: レイヤー t_points.gpkg を書き込めません");
    EXPECT_NE(error, std::string::npos) << r.err;
    EXPECT_LT(guess, error) << r.err;
}

// Where no encoding is clearly ahead, no layer is written: the line names
// each likely encoding with the text as it would read, and --encoding.
TEST(LayerEncoding, NoClearGuessIsRefused) {
    ScratchDir dir;
    // Three names in EUC-JP: its kanji are codes of GB 2312, KS X 1001 and
    // Big5 too, and three names are too few to tell them apart.
    const std::vector<std::string> names = {"東京都", "千代田区", "新宿区"};
    WriteNamedSquares(dir / "t", Encoded(names, "EUC-JP"), "");
    const auto before = Listing(dir.path());
    const auto r = RunCli({"--layer", "shp", dir / "t.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir / "t.shp: レイヤー t_points.shp を書き込めません: 属性表の符号化方式を文字から一つに決め"
                               "られません: "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("EUC-JP なら「東京都 / 千代田区 / 新宿区」"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("GB18030 なら「澎叠旁 / 篱洛拍惰 / 糠缴惰」"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" (--encoding NAME で指定してください)\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "the caption and the refusal: " << r.err;
    auto expected = before;
    expected.insert("t.csv");
    EXPECT_EQ(Listing(dir.path()), expected);

    const auto chosen = RunCli({"--encoding", "EUC-JP", "--layer", "shp", dir / "t.shp"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(FirstFieldTexts(dir / "t_points.shp"), names);
}

// What no one encoding reads is the file's error, with no layer: UTF-8
// beside Shift-JIS (which would read as CP932 kanji, not fail), and a
// value the guessed encoding does not read, with the guess said.
TEST(LayerEncoding, WhatNoOneEncodingReadsIsTheFilesError) {
    const std::vector<std::string> sjis = Encoded(JapaneseNames(), "CP932");
    const struct {
        const char* name;
        std::vector<std::string> bytes;
        std::string message;
    } cases[] = {
        {"CP932 and UTF-8", Joined(sjis, {"東京都"}),
         "属性表の文字は UTF-8 (図形 42 のフィールド「NAME」) とほかの符号化方式 (図形 0 のフィールド「NAME」) "
         "が混ざっていて、一つの方式では読めません (--encoding で指定できます)"},
        {"CP932 and a byte it has not", Joined(sjis, {"\x81\x20"}),
         "図形 42 の属性「NAME」は CP932 の文字ではありません (CP932 は文字から判断しました。--encoding "
         "で指定できます)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        WriteNamedSquares(dir / "t", c.bytes, "");
        const auto before = Listing(dir.path());
        const auto r = RunCli({"--layer", "gpkg", dir / "t.shp"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(dir / "t.shp: レイヤー t_points.gpkg を書き込めません: " + c.message), std::string::npos)
            << r.err;
        auto expected = before;
        expected.insert("t.csv");
        EXPECT_EQ(Listing(dir.path()), expected);
    }
}

}  // namespace
}  // namespace kernmark::layer
