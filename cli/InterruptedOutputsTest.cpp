// kernmark-cli ended while it writes a layer or a picture: by a signal it
// can answer, which removes what the output has on disk first, or outright,
// after which the next run that writes the same output removes the rest.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/AttributeTableWriter.h"
#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::Listing;
using testing::ScratchDir;

// `count` small squares with a name each: with many, a layer or a picture
// takes a while to write after its staging file appears.
void WriteSquares(const std::string& base, int count) {
    std::vector<testing::TestShape> shapes;
    std::vector<testing::AttributeRecord> records;
    for (int i = 0; i < count; ++i) {
        const double x = i % 300, y = i / 300;
        shapes.push_back({testing::Square(x, y, x + 0.5, y + 0.5)});
        records.push_back({"square " + std::to_string(i)});
    }
    testing::WriteShapeFile(base, SHPT_POLYGON, shapes);
    testing::WriteAttributeTable(base, {{"NAME", 'C', 20}}, records);
}

// Runs kernmark-cli with `args`; once a name of `folder` starts with
// `prefix` (the output's staging file is there), sends `signal`.
testing::ProgramResult RunAndSignal(const std::vector<std::string>& args, const std::string& folder,
                                    const std::string& prefix, int signal) {
    return testing::RunAndSignal(
        KERNMARK_CLI, args, folder, [&](const std::string& name) { return name.rfind(prefix, 0) == 0; }, signal);
}

const struct {
    const char* option;
    const char* format;
    const char* staging;  // how the name of what the output has on disk begins
} kOutputs[] = {
    {"--layer", "gpkg", ".big_points.gpkg-"},
    {"--layer", "shp", ".big_points.shp-"},
    {"--picture", "svg", "big_points.svg."},
};

TEST(InterruptedOutputs, ASignalRemovesWhatTheOutputHasOnDisk) {
    ScratchDir dir;
    WriteSquares(dir / "big", 60000);
    const std::set<std::string> expected = {"big.shp", "big.shx", "big.dbf", "big.csv"};
    for (const auto& output : kOutputs) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(output.format) + ", signal " + std::to_string(signal));
            const auto r = RunAndSignal({output.option, output.format, dir / "big.shp"}, dir.path(), output.staging,
                                        signal);
            EXPECT_EQ(r.status, 128 + signal) << "ended by the signal: " << r.err;
            EXPECT_EQ(Listing(dir.path()), expected);
        }
    }
}

// Killed outright, a run leaves its staging file; the next run writing the
// same output removes it, whatever is in it, and writes the output.
TEST(InterruptedOutputs, WhatARunKilledOutrightLeftTheNextRunRemoves) {
    ScratchDir dir;
    WriteSquares(dir / "big", 60000);
    for (const auto& output : kOutputs) {
        SCOPED_TRACE(output.format);
        const std::vector<std::string> args = {output.option, output.format, dir / "big.shp"};
        const auto killed = RunAndSignal(args, dir.path(), output.staging, SIGKILL);
        EXPECT_EQ(killed.status, 128 + SIGKILL);
        int left = 0;
        for (const std::string& name : Listing(dir.path())) left += name.rfind(output.staging, 0) == 0;
        EXPECT_EQ(left, 1);

        ScratchDir capture;
        EXPECT_EQ(testing::RunProgram(KERNMARK_CLI, args, capture.path()).status, 0);
        for (const std::string& name : Listing(dir.path())) EXPECT_NE(name.rfind(output.staging, 0), 0u) << name;
        EXPECT_TRUE(testing::FileExists(dir / "big_points." + output.format));
    }
}

// What a run still writing holds is not a leftover: it stays until the run
// that holds it is gone. Others' names are never touched.
TEST(InterruptedOutputs, WhatARunStillWritingHoldsStays) {
    ScratchDir dir;
    WriteSquares(dir / "a", 1);
    const std::string staging = dir / ".a_points.gpkg-Ab12Cd";
    std::filesystem::create_directory(staging);
    testing::WriteFile(staging + "/a_points.gpkg", "half");
    testing::WriteFile(dir / "a_points.png.4242-0.tmp", "half");
    const std::set<std::string> others = {".a_points.gpkg-notours", "a_points.png.tmp", ".b_points.gpkg-Ab12Cd"};
    for (const std::string& name : others) testing::WriteFile(dir / name, "not ours");

    const int held = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ScratchDir capture;
    const std::vector<std::string> args = {"--layer", "gpkg", "--picture", "png", dir / "a.shp"};
    EXPECT_EQ(testing::RunProgram(KERNMARK_CLI, args, capture.path()).status, 0);
    EXPECT_TRUE(testing::FileExists(staging + "/a_points.gpkg")) << "held by a run still writing";
    EXPECT_FALSE(testing::FileExists(dir / "a_points.png.4242-0.tmp")) << "held by no one";

    ::close(held);
    EXPECT_EQ(testing::RunProgram(KERNMARK_CLI, args, capture.path()).status, 0);
    EXPECT_FALSE(testing::FileExists(staging));
    for (const std::string& name : others) EXPECT_TRUE(testing::FileExists(dir / name)) << name;
}

}  // namespace
}  // namespace kernmark
