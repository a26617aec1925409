// A full disk while a layer is written, on a small disk of its own: each
// format says so in our words, naming its file, and leaves nothing; the
// words of GDAL, SQLite and shapelib stay off the terminal. And a layer
// the user may not put in place is named, not its source.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LayerTestRuns.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/SmallDisk.h"

namespace kernmark::layer {
namespace {

using kernmark::testing::Listing;
using kernmark::testing::ScratchDir;
using kernmark::testing::SmallDisk;
using testing::RunCli;

TEST(LayerFileErrors, AFullDiskIsSaidForEachFormatNamingItsFile) {
    // 400 squares with a name each: every layer of them is larger than
    // the table, for which the disk has room.
    ScratchDir source;
    testing::WriteSquares(source / "b", 400);
    std::vector<kernmark::testing::AttributeRecord> records;
    for (int i = 0; i < 400; ++i) records.push_back({"name " + std::to_string(i)});
    kernmark::testing::WriteAttributeTable(source / "b", {{"NAME", 'C', 12}}, records, "UTF-8");

    for (const std::string format : {"gpkg", "geojson", "shp"}) {
        SCOPED_TRACE(format);
        ScratchDir dir;
        const std::string folder = dir / "disk";
        std::filesystem::create_directory(folder);
        SmallDisk disk(folder, 1 << 20);
        if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
        for (const char* extension : {".shp", ".shx", ".dbf", ".cpg"})
            std::filesystem::create_symlink(source / "b" + extension, folder + "/b" + extension);
        ASSERT_EQ(RunCli({folder + "/b.shp"}).status, 0);
        // Room for the table once more (it may be written beside itself
        // before it replaces the old), and a little.
        disk.LeaveRoom(std::filesystem::file_size(folder + "/b.csv") + 16 * 1024);
        ASSERT_TRUE(disk.unavailable().empty()) << disk.unavailable();
        const auto before = Listing(folder);

        const auto r = RunCli({"--layer", format, folder + "/b.shp"});
        EXPECT_EQ(r.status, 2);
        const std::string file = "b_points." + format;
        EXPECT_NE(r.err.find(folder + "/b.shp: レイヤー " + file + " を書き込めません: ディスクがいっぱいです (" +
                             file + ")\n"),
                  std::string::npos)
            << r.err;
        for (const char* foreign : {"GDAL", "sqlite", "disk is full", "DBF", "Failure"})
            EXPECT_EQ(r.err.find(foreign), std::string::npos) << r.err;
        EXPECT_EQ(Listing(folder), before) << "nothing left behind";
    }
}

// A shared folder (mode 1777, as /tmp) where another user's older layer
// lies: the ordinary user writes the table and the new layer, and may not
// replace the old one. The error names the layer's file.
TEST(LayerFileErrors, ALayerThatCannotBePutInPlaceIsNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
    const std::string why = kernmark::testing::OrdinaryUserCannotRun(KERNMARK_CLI);
    if (!why.empty()) GTEST_SKIP() << why;
    // The shapefile's set is stopped before any of it is moved: its .shp,
    // the last to go, is the one in the way.
    for (const std::string format : {"gpkg", "shp"}) {
        SCOPED_TRACE(format);
        ScratchDir dir;
        std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
        const std::string folder = dir / "shared";
        std::filesystem::create_directory(folder);
        std::filesystem::permissions(folder, std::filesystem::perms(01777));
        testing::WriteSquares(folder + "/b", 2);
        const std::string file = "b_points." + format;
        kernmark::testing::WriteFile(folder + "/" + file, "");  // root's
        const auto before = Listing(folder);
        const std::string err = kernmark::testing::AsOrdinaryUser([&] {
            return RunCli({"--layer", format, folder + "/b.shp"}).err;
        });
        EXPECT_NE(err.find(folder + "/b.shp: レイヤー " + file +
                           " を書き込めません: ファイルへのアクセスが拒否されました (" + file + ")\n"),
                  std::string::npos)
            << err;
        auto expected = before;
        expected.insert("b.csv");
        EXPECT_EQ(Listing(folder), expected) << "nothing of the new layer is moved";
        EXPECT_EQ(std::filesystem::file_size(folder + "/" + file), 0u) << "the old layer stays";
    }
}

}  // namespace
}  // namespace kernmark::layer
