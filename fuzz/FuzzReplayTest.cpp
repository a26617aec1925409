// Replays the fuzzing seeds and every past finding through the fuzz harness
// in the ordinary test run, so a fixed fault stays fixed without libFuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "RunCheck.h"
#include "Seeds.h"
#include "ShapeInput.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::fuzz {
namespace {

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(FuzzSeeds, EverySeedRunsSoundly) {
    testing::ScratchDir dir;
    std::set<RunOutcome::Kind> kinds;
    ::testing::internal::CaptureStdout();  // the fatal input lines
    for (const Seed& seed : MakeSeeds()) {
        SCOPED_TRACE(seed.name);
        EXPECT_EQ(CheckInput(dir.path(), Bytes(seed.bytes), seed.bytes.size()), "");
        kinds.insert(RunOnFiles(dir.path(), DecodeShapeInput(Bytes(seed.bytes), seed.bytes.size())).kind);
    }
    ::testing::internal::GetCapturedStdout();
    // The seeds reach all three ends of a run.
    EXPECT_EQ(kinds.size(), 3u);
}

TEST(FuzzSeeds, DerivedIndexEqualsTheWrittenOne) {
    for (const Seed& seed : MakeSeeds()) {
        if (seed.name.find("-explicit") == std::string::npos || seed.name.find("truncated") != std::string::npos)
            continue;
        SCOPED_TRACE(seed.name);
        const ShapeInput input = DecodeShapeInput(Bytes(seed.bytes), seed.bytes.size());
        ASSERT_GE(input.shx.size(), 100u);
        EXPECT_EQ(DeriveIndex(input.shp), input.shx);
    }
}

TEST(FuzzInput, DecodesBothModes) {
    const ShapeInput explicitSplit = DecodeShapeInput(Bytes(std::string("\x05\x02\x00XYshp", 8)), 8);
    EXPECT_EQ(explicitSplit.digits, 5);
    EXPECT_EQ(explicitSplit.shx, "XY");
    EXPECT_EQ(explicitSplit.shp, "shp");
    // A split longer than the input takes everything as the index.
    const ShapeInput longSplit = DecodeShapeInput(Bytes(std::string("\x07\xff\xffXY", 5)), 5);
    EXPECT_EQ(longSplit.shx, "XY");
    EXPECT_EQ(longSplit.shp, "");
    const ShapeInput derived = DecodeShapeInput(Bytes(std::string("\x0b" "abc")), 4);
    EXPECT_EQ(derived.digits, 3);
    EXPECT_EQ(derived.shp, "abc");
    EXPECT_EQ(derived.shx.size(), 100u);
}

// Inputs that once broke a run, with the outcome they must have now.
struct Finding {
    const char* file;
    RunOutcome::Kind kind;
    const char* message;
};

const Finding kFindings[] = {
    {nullptr, RunOutcome::Kind::Completed, ""},
};

TEST(FuzzFindings, EachPastFindingEndsAsItShould) {
    testing::ScratchDir dir;
    ::testing::internal::CaptureStdout();
    for (const Finding& finding : kFindings) {
        if (!finding.file) continue;
        SCOPED_TRACE(finding.file);
        const std::string bytes = testing::ReadFile(std::string(KERNMARK_FUZZ_REGRESSIONS) + "/" + finding.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(CheckInput(dir.path(), Bytes(bytes), bytes.size()), "");
        const RunOutcome outcome = RunOnFiles(dir.path(), DecodeShapeInput(Bytes(bytes), bytes.size()));
        EXPECT_EQ(outcome.kind, finding.kind) << Describe(outcome);
        EXPECT_EQ(outcome.message, finding.message);
    }
    ::testing::internal::GetCapturedStdout();
}

TEST(FuzzFindings, EveryFixtureFileIsListed) {
    std::set<std::string> listed;
    for (const Finding& finding : kFindings)
        if (finding.file) listed.insert(finding.file);
    for (const auto& entry : std::filesystem::directory_iterator(KERNMARK_FUZZ_REGRESSIONS))
        if (entry.path().extension() == ".bin") {
            EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
        }
}

}  // namespace
}  // namespace kernmark::fuzz
