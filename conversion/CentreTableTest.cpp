#include "conversion/CentreTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>

#include "testsupport/ErrorOf.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark {
namespace {

using testing::ReadFile;
using testing::ScratchDir;

TEST(CentreTable, PathReplacesTheExtensionOfTheLastComponent) {
    // Covers a dot in a folder name, which must not count as an extension, and a name with two
    // dots, which loses only the last part.
    const struct {
        const char* shape;
        const char* table;
    } cases[] = {
        {"/data/city.shp", "/data/city.csv"},         {"/data/city", "/data/city.csv"},
        {"/da.ta/city", "/da.ta/city.csv"},           {"city.tar.shp", "city.tar.csv"},
        {"C:\\data\\city.shp", "C:\\data\\city.csv"},  // "\" and ":" are ordinary characters here
        {"/data/都市.SHP", "/data/都市.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(CentreTable::PathFor(c.shape), c.table);
}

TEST(CentreTable, ALayersTableNamesTheLayerSafely) {
    // clang-format off
    const struct { const char* source; const char* layer; const char* table; } cases[] = {
        {"/data/city.gpkg", "parcels",   "/data/city_parcels.csv"},
        {"/data/city.gpkg", "筆ポリゴン", "/data/city_筆ポリゴン.csv"},
        {"/data/city.gpkg", "a/b\\c",   "/data/city_a_b_c.csv"},
        {"/data/city.gpkg", "..",        "/data/city_...csv"},
        {"/data/city.gpkg", "tab\there", "/data/city_tab_here.csv"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(CentreTable::PathFor(c.source, c.layer), c.table) << c.layer;
}

ShapeRow Row(int no, int parts, std::optional<std::int64_t> lengA) {
    ShapeRow row;
    row.number = no;
    row.parts = parts;
    row.spanWidth = lengA;
    return row;
}

TEST(CentreTable, WritesAsciiRowsWithCrLf) {
    ScratchDir dir;
    const std::string path = dir / "t.csv";
    testing::WriteFile(path, "old contents that must go");
    {
        CentreTable table(path);
        table.WriteHeader();
        table.WriteRow(Row(0, 1, 600000), "139.730", "35.675");
        table.WriteRow(Row(1, 2, -1), "", "");
        table.Close();
    }
    EXPECT_EQ(ReadFile(path), "no,X,Y,iPart,leng_a\r\n0,139.730,35.675,1,600000\r\n1,,,2,-1\r\n");

    CentreTable label(path, Placement::Label);
    label.WriteHeader();
    label.WriteRow(Row(0, 1, 7), "1.0", "2.0", "0.5");
    label.WriteRow(Row(1, 3, std::nullopt), "", "");
    label.Close();
    EXPECT_EQ(ReadFile(path), "no,X,Y,iPart,leng_a,clearance\r\n0,1.0,2.0,1,7,0.5\r\n1,,,3,,\r\n");
    EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"t.csv"});
}

// The group column's values, quoted where CSV needs it, in rows of every
// length across the buffer's flushes: each row whole, in order.
TEST(CentreTable, TheGroupColumnQuotesWhatCsvNeedsAcrossFlushes) {
    ScratchDir dir;
    const std::string path = dir / "t.csv";
    // clang-format off
    const struct { std::optional<std::string> value; const char* field; } values[] = {
        {"13101",        "13101"},
        {"A,1",          "\"A,1\""},
        {"say \"q\"",     "\"say \"\"q\"\"\""},
        {"two\nlines",   "\"two\nlines\""},
        {"",             "\"\""},
        {std::nullopt,   ""},
        {"千代田区",     "千代田区"},
    };
    // clang-format on
    CentreTable table(path, Placement::Label);
    table.AddGroupColumn("市区町村,名");
    table.WriteHeader();
    std::string expected = "no,X,Y,iPart,leng_a,clearance,\"市区町村,名\"\r\n";
    for (int k = 0; k < 30000; ++k) {
        const auto& v = values[k % std::size(values)];
        // Values of up to 300 more characters move each row's end across
        // the flushes; the empty text stays empty.
        const std::string padding(v.value && !v.value->empty() ? k % 300 : 0, 'x');
        const std::optional<std::string> value = v.value ? std::optional(*v.value + padding) : v.value;
        table.WriteRow(Row(k, 1, 7), "1.0", "2.0", "0.5", {}, {}, value);
        std::string field = v.field;
        field.insert(field.size() - (!field.empty() && field.back() == '"' ? 1 : 0), padding);
        expected += std::to_string(k) + ",1.0,2.0,1,7,0.5," + field + "\r\n";
    }
    table.Close();
    EXPECT_EQ(ReadFile(path), expected);
}

// A table abandoned before Close (an error, a signal, a cancel stopped the
// run) leaves what was there before, and nothing of its own.
TEST(CentreTable, AnAbandonedTableLeavesTheOldOne) {
    ScratchDir dir;
    for (const bool old : {true, false}) {
        const std::string path = dir / "t.csv";
        if (old) testing::WriteFile(path, "the old table\r\n");
        {
            CentreTable table(path);
            table.WriteHeader();
            for (int k = 0; k < 20000; ++k) table.WriteRow(Row(k, 1, 3), "1", "2");  // past the first flush
        }
        EXPECT_EQ(testing::Listing(dir.path()), old ? std::set<std::string>{"t.csv"} : std::set<std::string>{});
        if (old) {
            EXPECT_EQ(ReadFile(path), "the old table\r\n");
        }
        std::filesystem::remove(path);
    }
}

// The new table takes the old one's place as the user set it up: its mode,
// and a link stays a link to the file it names.
TEST(CentreTable, KeepsTheModeAndTheLink) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "data");
    testing::WriteFile(dir / "data/real.csv", "old");
    ::chmod((dir / "data/real.csv").c_str(), 0640);
    std::filesystem::create_symlink("data/real.csv", dir / "t.csv");
    CentreTable table(dir / "t.csv");
    table.WriteHeader();
    table.Close();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "t.csv"));
    EXPECT_EQ(ReadFile(dir / "data/real.csv"), "no,X,Y,iPart,leng_a\r\n");
    struct stat st {};
    ::stat((dir / "data/real.csv").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(testing::Listing(dir / "data"), std::set<std::string>{"real.csv"});
}

// A temporary file left by a run killed outright goes with the next run on
// the same table; one that a living run holds stays, as does any other name.
TEST(CentreTable, TheNextRunRemovesALeftover) {
    ScratchDir dir;
    testing::WriteFile(dir / ".t.csv.99999.0.tmp", "left by a killed run");
    testing::WriteFile(dir / ".t.csv.notours.tmp", "the user's");
    CentreTable held(dir / "t.csv");  // still being written, by "another run"
    const std::set<std::string> afterFirst = testing::Listing(dir.path());
    EXPECT_FALSE(afterFirst.contains(".t.csv.99999.0.tmp"));
    EXPECT_TRUE(afterFirst.contains(".t.csv.notours.tmp"));
    ASSERT_EQ(afterFirst.size(), 2u);
    {
        CentreTable second(dir / "t.csv");
        second.WriteHeader();
        second.Close();
    }
    EXPECT_EQ(testing::Listing(dir.path()).size(), 3u) << "the held temporary file was removed";
}

// A folder that takes no new file: a table the user may write there is
// written in place, as it always was, and keeps its whole rows when the run
// stops; one the user may not write is refused and left as it was.
TEST(CentreTable, InAFolderThatTakesNoNewFileTheTableIsWrittenInPlace) {
    const std::string why = testing::OrdinaryUserUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir / "maps");
    for (const char* name : {"open.csv", "closed.csv"}) {
        testing::WriteFile(dir / ("maps/" + std::string(name)), "old\r\n");
        testing::GiveToOrdinaryUser(dir / ("maps/" + std::string(name)));
    }
    ::chmod((dir / "maps/closed.csv").c_str(), 0444);
    std::filesystem::create_directory(dir / "open");
    testing::WriteFile(dir / "open/closed.csv", "old\r\n");
    testing::GiveToOrdinaryUser(dir / "open/closed.csv");
    ::chmod((dir / "open/closed.csv").c_str(), 0444);
    testing::GiveToOrdinaryUser(dir / "open");
    testing::GiveToOrdinaryUser(dir / "maps");
    ::chmod((dir / "maps").c_str(), 0555);
    const std::string outcome = testing::AsOrdinaryUser([&]() -> std::string {
        {
            CentreTable table(dir / "maps/open.csv");
            table.WriteHeader();
            table.WriteRow(Row(0, 1, 3), "1", "2");
        }
        return testing::ErrorOf([&] { CentreTable table(dir / "maps/closed.csv"); }) + " | " +
               testing::ErrorOf([&] { CentreTable table(dir / "open/closed.csv"); });
    });
    ::chmod((dir / "maps").c_str(), 0755);
    // A folder that would take the new table does not make a table the
    // user may not write the user's to replace.
    EXPECT_EQ(outcome, "ファイルへのアクセスが拒否されました | ファイルへのアクセスが拒否されました");
    EXPECT_EQ(ReadFile(dir / "open/closed.csv"), "old\r\n");
    EXPECT_EQ(testing::Listing(dir / "open"), std::set<std::string>{"closed.csv"});
    EXPECT_EQ(ReadFile(dir / "maps/open.csv"), "no,X,Y,iPart,leng_a\r\n0,1,2,1,3\r\n");
    EXPECT_EQ(ReadFile(dir / "maps/closed.csv"), "old\r\n");
    EXPECT_EQ(testing::Listing(dir / "maps"), (std::set<std::string>{"closed.csv", "open.csv"}));
}

TEST(CentreTable, CreateFailureIsAFileError) {
    ScratchDir dir;
    // Each path makes open fail differently: a missing parent folder, a directory opened for
    // writing, and a name of 304 bytes, beyond the usual limit of 255.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir / "missing/t.csv", "ファイルが見つかりません"},
        {dir.path(), "ファイルへのアクセスが拒否されました"},  // a directory in its place
        {dir / (std::string(300, 'a') + ".csv"), "ファイル名の指定が間違っています"},
    };
    for (const auto& c : cases) EXPECT_EQ(testing::ErrorOf([&] { CentreTable table(c.path); }), c.message);
}

TEST(FormatCoord, FollowsTheDigitsSetting) {
    // The rounding differs by setting: 2.5 goes to the even "2" as a whole number, while 0.25 with
    // one decimal becomes "0.3". The value -0.4 must give "0" without a minus sign.
    const struct {
        int digits;
        std::int32_t scaled;
        double factor;
        const char* want;
    } cases[] = {
        {0, 25, 10, "2"},
        {0, -4, 10, "0"},
        {1, 25, 100, "0.3"},
        {3, 5, 1, "5.000"},
        {6, 1397123456, 1e7, "139.712346"},
        {6, 1397456785, 1e7, "139.745678"},
        {-1, 15, 10, "previous"},
        {7, 15, 10, "previous"},  // no entry chosen: the text stays as it was
    };
    for (const auto& c : cases) {
        std::string text = "previous";
        FormatCoord(c.scaled, c.factor, c.digits, text);
        EXPECT_EQ(text, c.want) << c.digits << " " << c.scaled;
    }
}

}  // namespace
}  // namespace kernmark
