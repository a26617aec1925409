// Runs the fuzzing seeds through the fuzz harness in the ordinary test run,
// so the harness and its checks stay in working order without libFuzzer.

#include <gtest/gtest.h>

#include <set>

#include "RunCheck.h"
#include "Seeds.h"
#include "ShapeInput.h"
#include "testsupport/BothLimits.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::fuzz {
namespace {

// The pointer reaches into the string's own buffer, so it holds only while that string lives. A
// temporary passed here lasts to the end of the full expression, long enough for the decoding call
// around it.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(FuzzSeeds, EverySeedRunsSoundly) {
    testing::ScratchDir dir;
    // Holds the distinct ways the runs ended. Just three labels can go in, so a size of 3 at the
    // end means that each was reached by at least one seed.
    std::set<std::string> ends;
    ::testing::internal::CaptureStdout();  // the fatal input lines
    for (const Seed& seed : MakeSeeds()) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(CheckInput(dir.path(), Bytes(seed.bytes), seed.bytes.size()), "");
        // CheckInput answers with a problem or "", not with how the run ended, so the seed is run
        // once more here for its error text.
        const std::string error = RunOnFiles(dir.path(), DecodeShapeInput(Bytes(seed.bytes), seed.bytes.size())).error;
        // Searching with rfind from position 0 matches at the start alone: "exit 1" counts as a
        // fatal exit, while an error that has "exit " further on counts as stopped.
        ends.insert(error.empty() ? "completed" : error.rfind("exit ", 0) == 0 ? "fatal exit" : "stopped");
    }
    ::testing::internal::GetCapturedStdout();
    // The seeds reach all three ends of a run.
    EXPECT_EQ(ends.size(), 3u);
}

// The two files share the stem "in" so that they form one shapefile, and each seed overwrites
// those of the seed before. CompareBothLimits gets the decoded digits too, and any text it returns
// fails the seed.
TEST(FuzzSeeds, LiftedLimitsGiveTheSameOutcome) {
    testing::ScratchDir dir;
    ::testing::internal::CaptureStdout();  // the fatal input lines
    for (const Seed& seed : MakeSeeds()) {
        SCOPED_TRACE(seed.name);
        const ShapeInput input = DecodeShapeInput(Bytes(seed.bytes), seed.bytes.size());
        testing::WriteFile(dir / "in.shp", input.shp);
        testing::WriteFile(dir / "in.shx", input.shx);
        EXPECT_EQ(testing::CompareBothLimits(dir / "in.shp", input.digits), "");
    }
    ::testing::internal::GetCapturedStdout();
}

TEST(FuzzSeeds, DerivedIndexEqualsTheWrittenOne) {
    for (const Seed& seed : MakeSeeds()) {
        // The comparison needs an index that came with the seed and a shape file that is whole, so
        // it takes the seeds named "-explicit" and passes over the truncated ones.
        if (seed.name.find("-explicit") == std::string::npos || seed.name.find("truncated") != std::string::npos)
            continue;
        SCOPED_TRACE(seed.name);
        const ShapeInput input = DecodeShapeInput(Bytes(seed.bytes), seed.bytes.size());
        // An .shx file opens with a 100-byte header. Without this check, two empty strings would
        // compare equal below and prove nothing.
        ASSERT_GE(input.shx.size(), 100u);
        EXPECT_EQ(DeriveIndex(input.shp), input.shx);
    }
}

TEST(FuzzInput, DecodesBothModes) {
    // Byte 0 gives 5 digits, and bytes 02 00, low byte first, give an index length of 2: "XY" is
    // the index and "shp" the rest. The explicit size 8 is needed because the literal holds a NUL,
    // where a plain conversion would stop.
    const ShapeInput explicitSplit = DecodeShapeInput(Bytes(std::string("\x05\x02\x00XYshp", 8)), 8);
    EXPECT_EQ(explicitSplit.digits, 5);
    EXPECT_EQ(explicitSplit.shx, "XY");
    EXPECT_EQ(explicitSplit.shp, "shp");
    // A split longer than the input takes everything as the index.
    const ShapeInput longSplit = DecodeShapeInput(Bytes(std::string("\x07\xff\xffXY", 5)), 5);
    EXPECT_EQ(longSplit.shx, "XY");
    EXPECT_EQ(longSplit.shp, "");
    // 0x0b is 8 + 3: the 3 is the digits, and with the 8 set no length bytes follow, so "abc" is
    // all shape data. The index is derived, and from so short a file it is 100 bytes, a bare
    // header. The literal is in two pieces because "\x0babc" would read a, b and c as further hex
    // digits.
    const ShapeInput derived = DecodeShapeInput(Bytes(std::string("\x0b"
                                                                  "abc")),
                                                4);
    EXPECT_EQ(derived.digits, 3);
    EXPECT_EQ(derived.shp, "abc");
    EXPECT_EQ(derived.shx.size(), 100u);
}

// The checks must reject what a faulty run could leave behind, or fuzzing
// would only ever find crashes.
RunRecord Outcome(const std::string& error, const std::string& table, bool tableExists, int rowsGiven = 0,
                  int stoppedAt = -1) {
    RunRecord r;
    r.error = error;
    r.table = table;
    r.tableExists = tableExists;
    // The rows are default ones: a case states how many the run gave, not what was in them.
    r.rows.resize(static_cast<std::size_t>(rowsGiven));
    // A stop has to fall on the shape after the rows given: 2 after two rows is sound, 3 after one
    // row is not. The default -1 names no shape.
    r.stoppedAt = stoppedAt;
    return r;
}

TEST(FuzzCheck, TellsSoundOutcomesFromUnsoundOnes) {
    const std::string header = "no,X,Y,iPart,leng_a\r\n";
    const struct {
        const char* name;
        RunRecord outcome;
        int digits;
        bool sound;
    } cases[] = {
        // clang-format off
        {"complete table", Outcome("", header + "0,5.000,5.000,1,1000\r\n1,-0.500,2.000,2,-1\r\n", true, 2), 3, true},
        {"no decimals chosen", Outcome("", header + "0,,,1,1000\r\n", true, 1), 7, true},
        {"stopped at an unreadable record", Outcome("図形 1 を読み込めません", "", false, 1), 0, true},
        {"stopped at the first record", Outcome("図形 0 を読み込めません", "", false), 3, true},
        {"stopped on a limit at its shape", Outcome("範囲チェックエラー", "", false, 2, 2), 3, true},
        {"fatal exit, no table", Outcome("exit 1", "", false), 3, true},
        {"stopped on the header, no table", Outcome("浮動小数点数のオーバーフロー", "", false), 3, true},
        {"stopped run left its rows", Outcome("範囲チェックエラー", header + "0,5.000,5.000,1,1000\r\n", true, 1, 1), 3, false},
        {"stopped run left half a row", Outcome("範囲チェックエラー", header + "0,5.000,5.0", true, 1, 1), 3, false},
        {"stopped at another shape", Outcome("範囲チェックエラー", "", false, 1, 3), 3, false},
        {"row without its line end", Outcome("", header + "0,5.000,5.000,1,1000", true, 1), 3, false},
        {"rows out of order", Outcome("", header + "1,5.000,5.000,1,1000\r\n", true, 1), 3, false},
        {"fewer rows than the run gave", Outcome("", header + "0,5.000,5.000,1,1000\r\n", true, 2), 3, false},
        {"wrong number of decimals", Outcome("", header + "0,5.00,5.000,1,1000\r\n", true, 1), 3, false},
        {"negative zero", Outcome("", header + "0,-0.000,5.000,1,1000\r\n", true, 1), 3, false},
        {"part count 0", Outcome("", header + "0,5.000,5.000,0,1000\r\n", true, 1), 3, false},
        {"span below -1", Outcome("", header + "0,5.000,5.000,1,-2\r\n", true, 1), 3, false},
        {"missing header", Outcome("", "0,5.000,5.000,1,1000\r\n", true, 1), 3, false},
        {"completed without a table", Outcome("", "", false), 3, false},
        {"an error that is not ours", Outcome("std::bad_alloc", "", false), 3, false},
        {"unreadable record after other rows", Outcome("図形 2 を読み込めません", "", false, 1), 0, false},
        {"fatal exit with rows", Outcome("exit 1", header + "0,5,5,1,10\r\n", true), 0, false},
        {"fatal exit, empty table", Outcome("exit 1", "", true), 3, false},
        {"fatal exit with another status", Outcome("exit 2", "", false), 3, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = CheckOutcome(c.outcome, c.digits);
        // Soundness has to match in both directions, so a check that rejects everything fails here
        // just as one that accepts everything does.
        EXPECT_EQ(problem.empty(), c.sound) << problem;
    }
}

}  // namespace
}  // namespace kernmark::fuzz
