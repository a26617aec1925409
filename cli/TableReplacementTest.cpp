// The table a run of kernmark-cli leaves, whatever ends the run: a signal at
// any moment, the process killed outright, a second run on the same table
// at the same time. The old table stays byte for byte, or the new one is
// whole; nothing else is left beside it.

#include <gtest/gtest.h>
#include <shapefil.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::Listing;
using testing::ReadFile;
using testing::ScratchDir;

const std::string kOldTable = "no,name\r\n0,the table of an earlier run\r\n";

// `count` small squares: under the label placement, long enough a run for
// a signal to find it at work.
void WriteSquares(const std::string& base, int count) {
    std::vector<testing::TestShape> shapes;
    for (int i = 0; i < count; ++i) {
        const double x = i % 300, y = i / 300;
        shapes.push_back({testing::Square(x, y, x + 0.5, y + 0.25 + 0.001 * (i % 200))});
    }
    testing::WriteShapeFile(base, SHPT_POLYGON, shapes);
}

bool IsTemporaryOf(const std::string& name, const std::string& table) {
    return name.rfind("." + table + ".", 0) == 0 && name.ends_with(".tmp");
}

// Runs kernmark-cli with `args`; `signal` goes to it `delay` after its
// temporary table appears in `folder` (at once for a zero delay).
testing::ProgramResult RunAndSignal(const std::vector<std::string>& args, const std::string& folder,
                                    const std::string& table, int signal, std::chrono::milliseconds delay) {
    return testing::RunAndSignal(
        KERNMARK_CLI, args, folder, [&](const std::string& name) { return IsTemporaryOf(name, table); }, signal, delay);
}

class TableReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSquares(dir / "big", 100000);
        ScratchDir capture;
        // The table a run that completes writes, to compare with.
        const auto r = testing::RunProgram(KERNMARK_CLI, {"--place", "label", dir / "big.shp"}, capture.path());
        ASSERT_EQ(r.status, 0) << r.err;
        whole = ReadFile(dir / "big.csv");
        ASSERT_GT(whole.size(), 1000000u);
    }

    // Whatever ended the run, the table is the old one or the whole new
    // one, and nothing else is beside it.
    void ExpectOldOrWhole(const testing::ProgramResult& r, int signal) {
        const std::string table = ReadFile(dir / "big.csv");
        if (r.status == 0) {
            EXPECT_EQ(table, whole) << "a run that completed";
        } else {
            EXPECT_EQ(r.status, 128 + signal) << r.err;
            EXPECT_EQ(table, kOldTable) << "a run that was stopped";
        }
        EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"big.shp", "big.shx", "big.csv"}));
    }

    ScratchDir dir;
    std::string whole;
};

TEST_F(TableReplacement, ASignalAtAnyMomentLeavesTheOldTable) {
    int stopped = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        for (const int ms : {0, 20, 150}) {
            SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(ms) + " ms");
            testing::WriteFile(dir / "big.csv", kOldTable);
            const auto r = RunAndSignal({"--place", "label", "--jobs", "2", dir / "big.shp"}, dir.path(), "big.csv",
                                        signal, std::chrono::milliseconds(ms));
            ExpectOldOrWhole(r, signal);
            stopped += r.status != 0;
        }
    EXPECT_GT(stopped, 0) << "no signal found a run at work";
}

// Killed outright, a run leaves its temporary table and nothing else; the
// next run on the same table removes it and writes the table.
TEST_F(TableReplacement, WhatARunKilledOutrightLeftTheNextRunRemoves) {
    testing::WriteFile(dir / "big.csv", kOldTable);
    const auto killed = RunAndSignal({"--place", "label", dir / "big.shp"}, dir.path(), "big.csv", SIGKILL,
                                     std::chrono::milliseconds(20));
    ASSERT_EQ(killed.status, 128 + SIGKILL);
    EXPECT_EQ(ReadFile(dir / "big.csv"), kOldTable);
    int left = 0;
    for (const std::string& name : Listing(dir.path())) left += IsTemporaryOf(name, "big.csv");
    EXPECT_EQ(left, 1);

    ScratchDir capture;
    EXPECT_EQ(testing::RunProgram(KERNMARK_CLI, {"--place", "label", dir / "big.shp"}, capture.path()).status, 0);
    ExpectOldOrWhole({0, "", ""}, 0);
}

// Two runs on one table at once: each table that appears is whole.
TEST_F(TableReplacement, TwoRunsAtOnceLeaveOneWholeTable) {
    for (const char* place : {"label", "table"}) {
        SCOPED_TRACE(place);
        testing::WriteFile(dir / "big.csv", kOldTable);
        ScratchDir capture, capture2;
        std::string seenWhileRunning;
        int secondStatus = -1;
        testing::ProgramOptions options;
        options.whileRunning = [&](pid_t) {
            const auto second = testing::RunProgram(KERNMARK_CLI, {"--place", place, dir / "big.shp"}, capture2.path());
            secondStatus = second.status;
            seenWhileRunning = ReadFile(dir / "big.csv");
        };
        const auto first = testing::RunProgram(KERNMARK_CLI, {"--place", place, dir / "big.shp"}, capture.path(),
                                               options);
        EXPECT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(secondStatus, 0);
        const std::string final = ReadFile(dir / "big.csv");
        if (std::string(place) == "label") {
            EXPECT_EQ(final, whole);
            EXPECT_TRUE(seenWhileRunning == whole || seenWhileRunning == kOldTable);
        } else {
            EXPECT_EQ(final.substr(0, 20), "no,X,Y,iPart,leng_a\r");
            EXPECT_EQ(std::count(final.begin(), final.end(), '\n'), 100001);
        }
        EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"big.shp", "big.shx", "big.csv"}));
    }
}

// A full disk (a small file system of its own): the run stops with the
// disk's error, under either placement, and the old table stays.
TEST(TableOnAFullDisk, TheOldTableStays) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "disk");
    testing::SmallDisk disk(dir / "disk", 1 << 20);
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    WriteSquares(dir / "disk/a", 3000);
    testing::WriteFile(dir / "disk/a.csv", kOldTable);
    disk.LeaveRoom(40 * 1024);  // room for the old table, not for a new one of 3000 rows
    for (const char* place : {"table", "label"}) {
        SCOPED_TRACE(place);
        ScratchDir capture;
        const auto r = testing::RunProgram(KERNMARK_CLI, {"--place", place, dir / "disk/a.shp"}, capture.path());
        EXPECT_EQ(r.status, 2);
        const std::string unit = std::string(place) == "label" ? "、大きさ (clearance) はファイルの座標の単位" : "";
        EXPECT_EQ(r.err, dir / "disk/a.shp: ゲタ1000000" + unit + "\n" + dir / "disk/a.shp: I/O エラー (112)\n");
        EXPECT_EQ(ReadFile(dir / "disk/a.csv"), kOldTable);
        EXPECT_EQ(Listing(dir / "disk"), (std::set<std::string>{"a.shp", "a.shx", "a.csv"}));
    }
}

}  // namespace
}  // namespace kernmark
