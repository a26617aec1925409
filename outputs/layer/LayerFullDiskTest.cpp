// A full disk while a layer is written, on a small disk of its own: each
// format says so in our words, naming its file, and leaves nothing; the
// words of GDAL, SQLite and shapelib stay off the terminal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LayerTestRuns.h"
#include "testsupport/AttributeTableWriter.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/SmallDisk.h"

namespace kernmark::layer {
namespace {

using kernmark::testing::Listing;
using kernmark::testing::ScratchDir;
using kernmark::testing::SmallDisk;
using testing::RunCli;

TEST(LayerFullDisk, EachFormatSaysTheDiskIsFullNamingItsFile) {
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

}  // namespace
}  // namespace kernmark::layer
