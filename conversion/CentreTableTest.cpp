/*
 * Checks the table's path rule, the exact bytes of its rows, what an abandoned table leaves, the
 * messages for a file that cannot be created, and the coordinate text for each kind of digits
 * setting. The tests that read a table back keep it in an inner block, so its destructor has run
 * before the file is compared.
 */
#include "conversion/CentreTable.h"

#include <gtest/gtest.h>

#include "testsupport/ErrorOf.h"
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

TEST(CentreTable, WritesAsciiRowsWithCrLf) {
    ScratchDir dir;
    const std::string path = dir / "t.csv";
    testing::WriteFile(path, "old contents that must go");
    {
        CentreTable table(path);
        table.WriteHeader();
        table.WriteRow(0, "139.730", "35.675", 1, 600000);
        // Empty coordinate texts must still leave their commas, and -1 shows that the sign is
        // kept.
        table.WriteRow(1, "", "", 2, -1);
        table.Close();
    }
    EXPECT_EQ(ReadFile(path), "no,X,Y,iPart,leng_a\r\n0,139.730,35.675,1,600000\r\n1,,,2,-1\r\n");
}

TEST(CentreTable, AnAbandonedTableKeepsItsWholeRows) {
    ScratchDir dir;
    const std::string path = dir / "t.csv";
    {
        // These few bytes stay far below the flush threshold, so they can reach the file only
        // through the destructor.
        CentreTable table(path);
        table.WriteHeader();
        table.WriteRow(0, "1", "2", 1, 3);
        // destroyed without Close, as when an error stops the run
    }
    EXPECT_EQ(ReadFile(path), "no,X,Y,iPart,leng_a\r\n0,1,2,1,3\r\n");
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
