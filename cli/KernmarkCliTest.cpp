// Runs kernmark-cli as a child process, as scripts do: exit status, what
// reaches standard output and standard error, and the tables left behind.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/OrdinaryUser.h"
#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::Square;

using Stdout = testing::ProgramOptions::Output;
using Result = testing::ProgramResult;

// Runs the given program, by default the built kernmark-cli, and returns its status and both
// texts. The scratch folder is also where RunProgram leaves what the run printed, so a test that
// compares a folder's listing has to list another one, such as out or maps below it.
Result RunCli(const ScratchDir& dir, const std::vector<std::string>& args, Stdout output = Stdout::Captured,
              const std::string& program = KERNMARK_CLI) {
    testing::ProgramOptions options;
    options.output = output;
    return testing::RunProgram(program, args, dir.path(), options);
}

// Tables are compared byte for byte, so the CR LF at the end of the line is part of what is
// checked.
const std::string kHeader = "no,X,Y,iPart,leng_a\r\n";

// Options and file names may be mixed: --digits stands between the two files and holds for both.
// The shape without parts in b does not fail the run: it gets a row with the values of the row
// before it and a line on standard error, and the status stays 0.
TEST(KernmarkCli, ConvertsEachFileInTurn) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    testing::WriteShapeFile(dir / "b", SHPT_POLYGON, {{Square(139.7, 35.6, 139.8, 35.7)}, {}});
    const Result r = RunCli(dir, {dir / "a.shp", "--digits", "1", dir / "b.shp"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // leng_a is the square's width in grid units, its map width times the factor printed on
    // standard error: 10 * 100000000 here, and 0.1 * 10000000 = 1000000 for b.
    EXPECT_EQ(ReadFile(dir / "a.csv"), kHeader + "0,5.0,5.0,1,1000000000\r\n");
    // 139.75 is an exact tie (away from zero); the double nearest 35.65 lies below it.
    EXPECT_EQ(ReadFile(dir / "b.csv"), kHeader + "0,139.8,35.6,1,1000000\r\n1,139.8,35.6,1,1000000\r\n");
    EXPECT_EQ(r.err,
              dir / "a.shp: ゲタ100000000\n" + dir / "b.shp: ゲタ10000000\n" + dir / "b.shp: 図形 1: " +
                  "面のセンターシンボルが作成できませんでした。可能なら作者までデータをお送りください。調査します。\n");
}

TEST(KernmarkCli, DigitsOption) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(0, 0, 2.5, 2.5)}});
    // The square's middle is 1.25 on both axes, so the rows differ only in the text of X and Y:
    // three digits when nothing is asked, 1 with no digits, empty cells for none. The option does
    // not touch the factor, so leng_a stays 2.5 * 100000000 = 250000000.
    const struct {
        std::vector<std::string> args;
        const char* row;
    } cases[] = {
        {{}, "0,1.250,1.250,1,250000000\r\n"},
        {{"--digits", "0"}, "0,1,1,1,250000000\r\n"},
        {{"--digits=6"}, "0,1.250000,1.250000,1,250000000\r\n"},
        {{"--digits", "none"}, "0,,,1,250000000\r\n"},
    };
    // The same a.csv is written in each round with another row expected, so a later round passes
    // only if the run replaces the table it finds.
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dir / "a.shp");
        const Result r = RunCli(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(dir / "a.csv"), kHeader + c.row);
    }
}

TEST(KernmarkCli, NoLimitsOption) {
    ScratchDir dir;
    // Two parts 300 degrees apart, like a country across the antimeridian:
    // the box is too wide for the default run's 32 bits.
    testing::WriteShapeFile(dir / "wide", SHPT_POLYGON, {{Square(-150, -10, -140, 10), Square(140, -10, 150, 10)}});
    testing::WriteShapeFile(dir / "small", SHPT_POLYGON, {{Square(0, 0, 2.5, 2.5)}});

    // The box runs from -150 to 150: 300 * 10000000 = 3000000000 is above 2147483647, the largest
    // signed 32-bit value, though each bound alone, 1500000000 in size, still fits. The factor
    // line therefore comes out before the failure.
    Result r = RunCli(dir, {dir / "wide.shp"});
    EXPECT_EQ(r.status, 2);
    // The error names the shape the run stopped at, and the table is not made.
    EXPECT_EQ(r.err, dir / "wide.shp: ゲタ10000000\n" + dir / "wide.shp: 図形 0: 整数のオーバーフロー.\n");
    EXPECT_FALSE(testing::FileExists(dir / "wide.csv"));

    // The option applies to every file, wherever it stands.
    const std::string wideRow = "0,-145.0,0.0,2,100000000\r\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--no-limits", "--digits", "1", dir / "wide.shp", dir / "small.shp"},
          std::vector<std::string>{"--digits=1", dir / "wide.shp", dir / "small.shp", "--no-limits"}}) {
        r = RunCli(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, dir / "wide.shp: ゲタ10000000\n" + dir / "small.shp: ゲタ100000000\n");
        // Both parts are 10 wide, so leng_a is 10 * 10000000, and the point is the middle of the
        // first part, -145. iPart is 2, the number of parts, not the position of the chosen one.
        EXPECT_EQ(ReadFile(dir / "wide.csv"), kHeader + wideRow);
        // 1.25 is an exact tie as a double and goes away from zero, to 1.3. The factor is this
        // file's own, 100000000, not the one used for wide.shp just before.
        EXPECT_EQ(ReadFile(dir / "small.csv"), kHeader + "0,1.3,1.3,1,250000000\r\n");
    }
}

// A table that cannot be made is named: the shapefile given is readable,
// the table beside it is the file refused. A folder in the table's place,
// and a read-only folder as an ordinary user.
TEST(KernmarkCli, ATableThatCannotBeMadeIsNamed) {
    // Mode 0755 lets another user pass through the scratch folder to maps; without it the second
    // half could fail on the path and not on the table.
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir / "maps");
    testing::WriteShapeFile(dir / "maps/a", SHPT_POLYGON, {{Square(0, 0, 2.5, 2.5)}});
    testing::WriteShapeFile(dir / "maps/b", SHPT_POLYGON, {{Square(0, 0, 2.5, 2.5)}});
    // A folder cannot be opened for writing even by root, so this half needs no change of user.
    // The shapefile is only the prefix of the error line; the file named as refused is the table.
    std::filesystem::create_directory(dir / "maps/b.csv");
    const Result folder = RunCli(dir, {dir / "maps/b.shp"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, dir / "maps/b.shp: 表 " + dir / "maps/b.csv" +
                              " を作成できません: ファイルへのアクセスが拒否されました.\n");

    const std::string why = testing::OrdinaryUserCannotRun(KERNMARK_CLI);
    // Permission bits do not stop root, so the read-only case needs a process of an ordinary user.
    // Where there is none, the test ends here as skipped, with the folder case already checked.
    if (!why.empty()) GTEST_SKIP() << why;
    ::chmod((dir / "maps").c_str(), 0555);
    std::filesystem::create_directory(dir / "capture");  // where the user's run leaves what it printed
    testing::GiveToOrdinaryUser(dir / "capture");
    // The output is captured outside maps, which the user cannot write to by now. Only the error
    // text comes back, as the lambda's string. The mode of maps is put back before the checks, so
    // that its files can be deleted again whatever they find.
    const std::string err = testing::AsOrdinaryUser(
        [&] { return testing::RunProgram(KERNMARK_CLI, {dir / "maps/a.shp"}, dir / "capture").err; });
    ::chmod((dir / "maps").c_str(), 0755);
    EXPECT_EQ(err, dir / "maps/a.shp: 表 " + dir / "maps/a.csv" +
                       " を作成できません: ファイルへのアクセスが拒否されました.\n");
    EXPECT_FALSE(testing::FileExists(dir / "maps/a.csv"));
}

TEST(KernmarkCli, UsageErrorsAndInformation) {
    ScratchDir dir;
    // An empty text checks nothing, as it is found in any string. Status 64 is EX_USAGE of
    // sysexits.h. x.shp does not exist, and a file that cannot be opened gives 1, so 64 also shows
    // that the options are judged before a file is tried. Numbers must be in plain form: 1e3 is
    // refused as a picture size although 1000 lies between 16 and 16384.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* stdoutHas;
        const char* stderrHas;
    } cases[] = {
        {{"--help"}, 0, "使い方: kernmark-cli", ""},
        {{"--help"}, 0, "  --no-limits ", ""},
        {{"--no-limits"}, 64, "", "ファイル名がありません"},
        {{"--no-limits=yes", "x.shp"}, 64, "", "不明なオプションです: --no-limits=yes"},
        {{"--version"}, 0, "kernmark-cli ", ""},
        {{}, 64, "", "ファイル名がありません"},
        {{"--digits", "7", "x.shp"}, 64, "", "--digits は 0〜6 または none です: 7"},
        {{"x.shp", "--digits"}, 64, "", "--digits に値がありません"},
        {{"--frobnicate", "x.shp"}, 64, "", "不明なオプションです: --frobnicate"},
        {{"--layer", "kml", "x.shp"}, 64, "", "--layer は gpkg, geojson, shp のどれかです: kml"},
        {{"x.shp", "--layer"}, 64, "", "--layer に値がありません"},
        {{"--picture=jpeg", "x.shp"}, 64, "", "--picture は png, svg のどれかです: jpeg"},
        {{"--picture-size", "8", "x.shp"}, 64, "", "--picture-size は 16〜16384 です: 8"},
        {{"--picture-size=1e3", "x.shp"}, 64, "", "--picture-size は 16〜16384 です: 1e3"},
        {{"--help"}, 0, "  --place label ", ""},
        {{"--place", "middle", "x.shp"}, 64, "", "--place は table、label または box です: middle"},
        {{"--place", "box", "--box-aspect", "3", "x.shp"},
         64,
         "",
         "--box-aspect は 幅:高さ (正の数、3:1 など) です: 3"},
        {{"--place", "box", "--box-aspect=0:1", "x.shp"},
         64,
         "",
         "--box-aspect は 幅:高さ (正の数、3:1 など) です: 0:1"},
        {{"--place", "box", "--box-aspect=-3:1", "x.shp"},
         64,
         "",
         "--box-aspect は 幅:高さ (正の数、3:1 など) です: -3:1"},
        {{"--place", "box", "--box-aspect=1000:1", "x.shp"},
         64,
         "",
         "--box-aspect は 幅:高さ (正の数、3:1 など) です: 1000:1"},
        {{"--place", "box", "--box-aspect=1e3:1", "x.shp"},
         64,
         "",
         "--box-aspect は 幅:高さ (正の数、3:1 など) です: 1e3:1"},
        {{"--box-aspect", "3:1", "x.shp"}, 64, "", "--box-aspect と --box-text は --place box とともに指定します"},
        {{"--place=label", "--box-text", "NAME", "x.shp"},
         64,
         "",
         "--box-aspect と --box-text は --place box とともに指定します"},
        {{"--place=box", "--box-text", "NAME", "--box-aspect=2:1", "x.shp"},
         64,
         "",
         "--box-aspect と --box-text はどちらか一方を指定します"},
        {{"--place=box", "--vertical", "x.shp"}, 64, "", "--vertical は --box-text とともに指定します"},
        {{"--place=box", "--box-text=", "x.shp"}, 64, "", "--box-text に値がありません"},
        {{"x.shp", "--place"}, 64, "", "--place に値がありません"},
        {{"--help"}, 0, "  --measure ground ", ""},
        {{"--place", "label", "--measure", "sphere", "x.shp"}, 64, "", "--measure は ground または plane です: sphere"},
        {{"x.shp", "--measure"}, 64, "", "--measure に値がありません"},
        {{"--help"}, 0, "  --jobs N ", ""},
        {{"--jobs", "0", "x.shp"}, 64, "", "--jobs は 1〜1024 です: 0"},
        {{"--jobs=two", "x.shp"}, 64, "", "--jobs は 1〜1024 です: two"},
        {{"--jobs", "1025", "x.shp"}, 64, "", "--jobs は 1〜1024 です: 1025"},
        {{"x.shp", "--jobs"}, 64, "", "--jobs に値がありません"},
        // An option that would change nothing.
        {{"--picture-size", "100", "x.shp"}, 64, "", "--picture-size は --picture とともに指定します"},
        {{"--measure", "plane", "x.shp"}, 64, "", "--measure は --place label か --place box とともに指定します"},
        {{"--encoding", "CP932", "--picture", "png", "x.shp"},
         64,
         "",
         "--encoding は --layer、--group-by または --box-text とともに指定します"},
        {{"--layer", "gpkg", "--encoding", "NO-SUCH", "x.shp"},
         64,
         "",
         "--encoding の符号化方式が分かりません: NO-SUCH"},
        {{"--layer", "gpkg", "--encoding=", "x.shp"}, 64, "", "--encoding に値がありません"},
        {{"--help"}, 0, "  --output-dir フォルダ ", ""},
        {{"x.shp", "--output-dir"}, 64, "", "--output-dir に値がありません"},
        {{"--output-dir=", "x.shp"}, 64, "", "--output-dir に値がありません"},
        {{"--output-dir", "no-such-folder", "x.shp"}, 64, "", "--output-dir のフォルダがありません: no-such-folder"},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.stderrHas;
        EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
    }
}

TEST(KernmarkCli, PlaceOption) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(0, 0, 2.5, 2.5)}});
    const std::string table = kHeader + "0,1.250,1.250,1,250000000\r\n";
    // clearance is the distance from the point to the nearest edge: half of 2.5, so 1.250.
    const std::string label = "no,X,Y,iPart,leng_a,clearance\r\n0,1.250,1.250,1,250000000,1.250\r\n";
    // The square 2.5 wide holds a 3:1 box 2.5 wide, a 1:2 box 2.5 tall.
    const std::string box = "no,X,Y,iPart,leng_a,box_w,box_h\r\n0,1.250,1.250,1,250000000,2.500,0.833\r\n";
    // With 0.5:1 the height reaches 2.5 first, which leaves 1.25 for the width. With 3:1 the width
    // does, and the height is 2.5 / 3 = 0.833.
    const std::string tall = "no,X,Y,iPart,leng_a,box_w,box_h\r\n0,1.250,1.250,1,250000000,1.250,2.500\r\n";
    // csv refers to one of the four strings above, so rows that name the same one state that their
    // options give the same table: table is the default place, 3:1 the default aspect, and
    // --no-limits changes nothing for so small a square.
    const struct {
        std::vector<std::string> args;
        const std::string& csv;
    } cases[] = {
        {{}, table},
        {{"--place", "table"}, table},
        {{"--place", "label"}, label},
        {{"--place=label", "--no-limits"}, label},
        {{"--place", "box"}, box},
        {{"--place", "box", "--box-aspect", "3:1"}, box},
        {{"--place=box", "--box-aspect=0.5:1", "--jobs=3"}, tall},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dir / "a.shp");
        const Result r = RunCli(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(dir / "a.csv"), c.csv);
    }
}

// With --output-dir, the table, the layer and the picture go to that folder
// under their usual names and nothing is written beside the source, which
// may be read-only; a folder that is not there, or is a file, is refused
// before any run.
TEST(KernmarkCli, OutputDirOption) {
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directories(dir / "maps");
    std::filesystem::create_directories(dir / "out");
    testing::WriteShapeFile(dir / "maps/a", SHPT_POLYGON, {{Square(0, 0, 2.5, 2.5)}});
    testing::WriteShapeFile(dir / "maps/b", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    // WriteShapeFile leaves an .shp and an .shx and no .dbf, so these four are all that maps may
    // hold after a run.
    const std::vector<std::string> sourceFiles = {"a.shp", "a.shx", "b.shp", "b.shx"};
    // directory_iterator gives names in no fixed order, so the listing and the expected names are
    // both sorted before they are compared.
    auto listing = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };

    // clang-format off
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> written;  // in out/, besides what was there
    } cases[] = {
        {{"--output-dir", dir / "out"}, {"a.csv", "b.csv"}},
        {{"--output-dir=" + dir / "out/", "--place", "label"}, {"a.csv", "b.csv"}},
        {{"--output-dir", dir / "out", "--layer", "gpkg", "--picture", "svg"},
         {"a.csv", "b.csv", "a_points.gpkg", "b_points.gpkg", "a_points.svg", "b_points.svg"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // out is made anew for each run, so its listing shows what this run wrote and not what an
        // earlier row left. maps is not reset: a stray file there would fail the later rounds as
        // well.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        std::vector<std::string> args = c.args;
        args.push_back(dir / "maps/a.shp");
        args.push_back(dir / "maps/b.shp");
        const Result r = RunCli(dir, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(listing(dir / "out"), sorted(c.written)) << c.args[0];
        EXPECT_EQ(listing(dir / "maps"), sorted(sourceFiles)) << "nothing beside the source";
    }
    EXPECT_EQ(ReadFile(dir / "out/b.csv"), kHeader + "0,5.000,5.000,1,1000000000\r\n");

    // The path exists but is a file, so existence alone is not enough for the option. The listing
    // afterwards shows that the run did not fall back to writing beside the source.
    const Result file = RunCli(dir, {"--output-dir", dir / "maps/a.shp", dir / "maps/a.shp"});
    EXPECT_EQ(file.status, 64);
    EXPECT_NE(file.err.find("--output-dir のフォルダがありません: " + dir / "maps/a.shp"), std::string::npos)
        << file.err;
    EXPECT_EQ(listing(dir / "maps"), sorted(sourceFiles));

    // A layer of a source of several, read through GDAL where the layer's
    // package is built: its own table's name, in the folder.
    if (std::string(KERNMARK_LAYER_PACKAGE) == "kernmark-layer") {
        // The first ogr2ogr run makes two.gpkg with the layer parcels; the second needs -update to
        // add blocks to that same file, so their order matters. ogr2ogr takes the target before
        // the source.
        const std::vector<std::string> layers[] = {{"-f", "GPKG", "-nln", "parcels"}, {"-update", "-nln", "blocks"}};
        for (std::vector<std::string> args : layers) {
            args.insert(args.end(), {"-nlt", "PROMOTE_TO_MULTI", dir / "maps/two.gpkg", dir / "maps/b.shp"});
            const Result ogr = testing::RunProgram("/usr/bin/ogr2ogr", args, dir.path());
            ASSERT_EQ(ogr.status, 0) << ogr.err;
        }
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        const Result gdal = RunCli(dir,
                                   {"--output-dir", dir / "out", "--input-layer", "blocks", dir / "maps/two.gpkg"});
        EXPECT_EQ(gdal.status, 0) << gdal.err;
        // The name joins the source's and the layer's, two and blocks, so tables of two layers of
        // one source do not overwrite each other.
        EXPECT_EQ(listing(dir / "out"), std::vector<std::string>{"two_blocks.csv"});
        EXPECT_EQ(ReadFile(dir / "out/two_blocks.csv"), kHeader + "0,5.000,5.000,1,1000000000\r\n");
        std::filesystem::remove(dir / "maps/two.gpkg");
    }

    // The source's folder read-only to the user: the run goes through.
    const std::string why = testing::OrdinaryUserCannotRun(KERNMARK_CLI);
    if (!why.empty()) GTEST_SKIP() << why;
    // out is made anew before it is handed over: a table left in it by an earlier run would belong
    // to the user running the tests, and the ordinary user could normally not write over it.
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directory(dir / "out");
    testing::GiveToOrdinaryUser(dir / "out");
    ::chmod((dir / "maps").c_str(), 0555);
    // The run's output is captured in out, which the user may write to, unlike maps. The lambda
    // returns either the table or the status with the error text, so a failed run shows its reason
    // in the comparison below.
    const std::string user = testing::AsOrdinaryUser([&] {
        const Result r = testing::RunProgram(KERNMARK_CLI, {"--output-dir", dir / "out", dir / "maps/a.shp"},
                                             dir / "out");
        return r.status == 0 ? ReadFile(dir / "out/a.csv") : "status " + std::to_string(r.status) + ": " + r.err;
    });
    ::chmod((dir / "maps").c_str(), 0755);
    EXPECT_EQ(user, kHeader + "0,1.250,1.250,1,250000000\r\n");
}

// Every file is tried whatever became of the ones before it; the exit
// status is the highest of the files'.
TEST(KernmarkCli, EveryFileIsTriedAndTheWorstStatusIsTheExitStatus) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    testing::WriteShapeFile(dir / "b", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    testing::WriteShapeFile(dir / "points", SHPT_POINT, {});
    testing::WriteShapeFile(dir / "empty", SHPT_POLYGON, {});  // all bounds 0: no scale factor
    const std::string aRow = kHeader + "0,5.000,5.000,1,1000000000\r\n";
    // leng_a is the same for both squares because the factor is chosen for each file: 10 *
    // 100000000 for a, 1 * 1000000000 for b.
    const std::string bRow = kHeader + "0,0.500,0.500,1,1000000000\r\n";
    const std::string missing = dir / "missing.shp";
    const std::string cannotOpen = "..cannot open " + missing + "\n";
    const std::string notPolygons = "..cannot polygon data " + dir / "points.shp\n";
    const std::string overflow = dir / "empty.shp: 浮動小数点数のオーバーフロー.\n";

    // A file that cannot be opened or holds another shape type counts 1 and is told on standard
    // output; an overflow counts 2 and is told on standard error. The last two rows have 1 before
    // 2 and 2 before 1, so neither the first nor the last failure can pass for the highest.
    const struct {
        std::vector<std::string> files;
        int status;
        std::string out;
        std::string errHas;
    } cases[] = {
        {{"a.shp", "missing.shp", "b.shp"}, 1, cannotOpen, ""},
        {{"a.shp", "points.shp", "b.shp"}, 1, notPolygons, ""},
        {{"empty.shp", "a.shp", "b.shp"}, 2, "", overflow},
        {{"missing.shp", "empty.shp", "a.shp", "b.shp"}, 2, cannotOpen, overflow},
        {{"a.shp", "b.shp", "empty.shp", "missing.shp"}, 2, cannotOpen, overflow},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        for (const std::string& f : c.files) args.push_back(dir / f);
        // Old tables are removed first, so the ones read below can only come from this run.
        std::filesystem::remove(dir / "a.csv");
        std::filesystem::remove(dir / "b.csv");
        const Result r = RunCli(dir, args);
        SCOPED_TRACE(c.files.front() + "...");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir / "a.csv"), aRow);
        EXPECT_EQ(ReadFile(dir / "b.csv"), bRow);
        EXPECT_FALSE(testing::FileExists(dir / "missing.csv"));
    }
}

// A file refused on its header leaves a table of the same name as it was:
// beside a file of points it is often the user's own attribute table.
TEST(KernmarkCli, AFileRefusedOnItsHeaderKeepsAnExistingTable) {
    ScratchDir dir;
    // Points are refused for their shape type, the empty polygon file for bounds that are all 0,
    // so two different refusals are tried. Both have to come before the table is opened for
    // writing, which would empty it.
    testing::WriteShapeFile(dir / "points", SHPT_POINT, {{{{1, 2}}}});
    testing::WriteShapeFile(dir / "empty", SHPT_POLYGON, {});
    const std::string own = "id,name\r\n1,駅\r\n";
    for (const char* name : {"points", "empty"}) {
        testing::WriteFile(dir / name + ".csv", own);
        const Result r = RunCli(dir, {dir / name + ".shp"});
        EXPECT_NE(r.status, 0) << name;
        EXPECT_EQ(ReadFile(dir / name + ".csv"), own) << name;
    }
    testing::WriteShapeFile(dir / "fresh", SHPT_MULTIPOINT, {{{{1, 2}, {3, 4}}}});
    EXPECT_EQ(RunCli(dir, {dir / "fresh.shp"}).status, 1);
    EXPECT_FALSE(testing::FileExists(dir / "fresh.csv"));
}

// --help and --version that do not arrive are errors, in one line, as in
// coreutils: nothing was asked of the program but that text.
TEST(KernmarkCli, InformationThatCannotBeWrittenIsAnError) {
    ScratchDir dir;
    // Full and Closed give different codes in the message, 112 and 105, but the same status 74,
    // EX_IOERR of sysexits.h. The error text is compared whole, which holds it to one line.
    const struct {
        const char* option;
        Stdout output;
        const char* line;
    } cases[] = {
        {"--help", Stdout::Full, "kernmark-cli: 標準出力に書き込めません: I/O エラー (112)\n"},
        {"--version", Stdout::Full, "kernmark-cli: 標準出力に書き込めません: I/O エラー (112)\n"},
        {"--help", Stdout::Closed, "kernmark-cli: 標準出力に書き込めません: I/O エラー (105)\n"},
        {"--version", Stdout::Closed, "kernmark-cli: 標準出力に書き込めません: I/O エラー (105)\n"},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(dir, {c.option}, c.output);
        EXPECT_EQ(r.status, 74) << c.option;
        EXPECT_EQ(r.err, c.line) << c.option;
    }
}

TEST(KernmarkCli, FatalLineWithoutAStandardOutputStopsTheRun) {
    ScratchDir dir;
    const std::string missing = dir / "missing.shp";
    // The line "..cannot open" otherwise goes to standard output with status 1. Here it cannot be
    // written, so the failed write becomes the error: status 2 and a line on standard error that
    // names the file but not what was wrong with it. Closed output and a broken pipe end alike.
    for (Stdout mode : {Stdout::Closed, Stdout::BrokenPipe}) {
        const Result r = RunCli(dir, {missing}, mode);
        EXPECT_EQ(r.status, 2) << "a closed pipe must not kill the process";
        EXPECT_EQ(r.err, missing + ": I/O エラー (105)\n");  // no "." after ")"
    }
}

// A copy of the program in a folder of its own, with `module` (or nothing)
// where it looks for its layer module.
std::string ProgramWithLayerModule(const ScratchDir& dir, const std::string& module) {
    // The program is copied, not linked: it finds itself through /proc/self/exe, which gives a
    // link's target, and would then look for modules beside the original. The module is stored as
    // kernmark-layer.so whatever its own name. copy_file throws when the target exists, so a
    // scratch folder serves for one call.
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directories(bin / KERNMARK_MODULE_FOLDER);
    std::filesystem::copy_file(KERNMARK_CLI, bin / "kernmark-cli");
    std::filesystem::permissions(bin / "kernmark-cli", std::filesystem::perms(0755));
    if (!module.empty()) std::filesystem::copy_file(module, bin / KERNMARK_MODULE_FOLDER / "kernmark-layer.so");
    return bin / "kernmark-cli";
}

// A module is looked for only beside the program; without it, or with one of
// another build, nothing is converted. Whatever the module is, it gets every
// row of each table that was written, once for each format asked for, in
// the order asked, with the encoding; its failure is the file's.
TEST(KernmarkCli, OutputModulesComeFromBesideTheProgram) {
    ScratchDir data;
    testing::WriteShapeFile(data / "a", SHPT_POLYGON, {{Square(0, 0, 10, 10)}, {}});
    testing::WriteShapeFile(data / "refuse", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    // shp is asked for twice with gpkg in between, yet the module runs once for each: repeats are
    // dropped and the first mention sets the order. refuse.shp is a readable file for which the
    // echo module reports failure.
    const std::vector<std::string> args = {"--layer=shp",  "--layer",           "gpkg",
                                           "--layer=shp",  "--encoding",        "CP932",
                                           data / "a.shp", data / "refuse.shp", data / "missing.shp"};

    // The empty name stands for no module at all, the other for one whose build stamp is not the
    // program's. Status 69 is EX_UNAVAILABLE of sysexits.h. As no file is tried, data is still
    // without tables when the echo module's run starts below.
    for (const char* module : {"", KERNMARK_OTHER_BUILD_MODULE}) {
        ScratchDir dir;
        const Result r = RunCli(dir, args, Stdout::Captured, ProgramWithLayerModule(dir, module));
        EXPECT_EQ(r.status, 69) << module;
        EXPECT_NE(r.err.find("--layer には " KERNMARK_LAYER_PACKAGE " パッケージが要ります"), std::string::npos)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(testing::FileExists(data / "a.csv")) << "no file is tried";

        // --box-text reads its texts through the same module.
        ScratchDir boxDir;
        const Result box = RunCli(boxDir, {"--place=box", "--box-text=NAME", data / "a.shp"}, Stdout::Captured,
                                  ProgramWithLayerModule(boxDir, module));
        EXPECT_EQ(box.status, 69) << module;
        EXPECT_NE(box.err.find("--box-text には " KERNMARK_LAYER_PACKAGE " パッケージが要ります"), std::string::npos)
            << box.err;
        EXPECT_FALSE(testing::FileExists(data / "a.csv")) << "no file is tried";
    }

    ScratchDir dir;
    const Result r = RunCli(dir, args, Stdout::Captured, ProgramWithLayerModule(dir, KERNMARK_ECHO_MODULE));
    // The highest of the three files: 0 for a, 2 for the module's failure on refuse, 1 for the
    // missing one.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "..cannot open " + data / "missing.shp\n");
    EXPECT_NE(r.err.find(data / "a.shp: echo: shp: 2 rows\n" + data / "a.shp: echo: gpkg: 2 rows\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(data / "refuse.shp: 書き込めません.\n"), std::string::npos) << r.err;
    // The grid point over the factor 1e8; the null shape has no point.
    const std::string rows = "0 1 5 5 1 1000000000\n1 0 0 0 1 1000000000\n";
    // Row 1 has its second field, found, at 0 and its point at 0 0, where the table would repeat
    // the point before it; the part count and leng_a are carried over. X is 5 and not 500000000,
    // as the module gets map units.
    EXPECT_EQ(ReadFile(data / "a_points.txt"), "shp 1600 CP932\n" + rows + "gpkg 1600 CP932\n" + rows);
    // The module's failure raises the file's status but does not take back the table already
    // written.
    EXPECT_EQ(ReadFile(data / "refuse.csv"), kHeader + "0,0.500,0.500,1,1000000000\r\n");
    EXPECT_FALSE(testing::FileExists(data / "refuse_points.txt"));
    EXPECT_FALSE(testing::FileExists(data / "missing_points.txt"));
}

}  // namespace
}  // namespace kernmark
