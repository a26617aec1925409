// Every way a conversion run can fail, end to end: the message the user
// sees, what standard output received, and what is left where the table
// goes. Then the resources a stopped run holds: none, however often it stops.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include "conversion/MakeCenterTable.h"
#include "conversion/StandardOutput.h"
#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/RecordingUi.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::HeaderBounds;
using testing::PatchHeaderBounds;
using testing::ReadFile;
using testing::RecordingUi;
using testing::Ring;
using testing::ScratchDir;
using testing::TestShape;
using testing::WriteFile;
using testing::WriteShapeFile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kHeader = "no,X,Y,iPart,leng_a\r\n";
// The 0..10 square's row under the factor 1e8 (bounds 0..10).
const std::string kSquareRow = "0,5.000,5.000,1,1000000000\r\n";

Ring Rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}
const TestShape kSquare = {Rectangle(0, 0, 10, 10)};

// A ring of exactly n points inside the 0..10 square.
TestShape RingOfPoints(int n) {
    Ring r{{0, 0}, {10, 0}};
    for (int i = 0; i < n - 3; ++i) r.push_back({10 - 10.0 * i / (n - 4), 10});
    r.push_back({0, 0});
    return {r};
}

// A comb whose middle line (y = 5) crosses it 2 * teeth times.
TestShape Comb(int teeth) { return {testing::Comb(teeth)}; }

// What is at the table's path: absent, a folder, a symbolic link, or a file
// with its bytes. Comparing two of these shows whether a run touched it.
std::string Snapshot(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    return "file: " + ReadFile(path);
}

// A file the system refuses to open for writing, whoever asks (sysfs checks
// the file's mode even for root). Empty when none of them is there.
std::string ReadOnlySystemFile() {
    for (const char* path : {"/sys/kernel/notes", "/sys/devices/system/cpu/online",
                             "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size"}) {
        const int fd = ::open(path, O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EACCES || errno == EROFS) return path;
    }
    return "";
}

struct FailureCase {
    const char* name;
    // Writes areas.shp/.shx (and whatever stands in the table's place) into
    // the folder; returns a reason to skip the case, or "".
    std::function<std::string(ScratchDir& dir, const std::string& base)> prepare;
    std::string error;                     // the RunError message; empty when the run ends with the fatal exit
    std::string fatalLine;                 // the line on standard output, before the path
    bool scaleShown;                       // the run got as far as showing the scale factor
    rlim_t fileSizeLimit = RLIM_INFINITY;  // for the table filling up part-way
};

void Write(const std::string& base, int type, const std::vector<TestShape>& shapes) {
    WriteShapeFile(base, type, shapes);
}

// A table of the user's where ours would go. A run that stops, wherever
// it stops, must leave it as it was.
std::string OldTableBeside(const std::string& base) {
    WriteFile(base + ".csv", "no,name\r\n0,an attribute table of the user's\r\n");
    return "";
}

// Square first, so a row has been written when the failing shape stops the
// run; the bounds are patched to 0..10 (factor 1e8) where the shape would
// move them.
std::string SquareThen(const std::string& base, const TestShape& failing, bool patchBounds = true) {
    Write(base, SHPT_POLYGON, {kSquare, failing});
    if (patchBounds) PatchHeaderBounds(base, {0, 0, 10, 10});
    return OldTableBeside(base);
}

// Null shapes give short rows ("k,0.000,0.000,1,0"); enough of them make a
// table of well over 100 kB from a small shapefile.
constexpr int kManyRows = 6000;

const FailureCase kCases[] = {
    {"TableNameIsAFolder",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {kSquare});
         std::filesystem::create_directory(base + ".csv");
         return std::string();
     },
     "ファイルへのアクセスが拒否されました", "", false},
    {"FolderIsReadOnly",
     [](ScratchDir&, const std::string& base) {
         if (::geteuid() == 0)
             return std::string("root writes into read-only folders; see TableNameIsAReadOnlySystemFile");
         Write(base, SHPT_POLYGON, {kSquare});
         ::chmod(std::filesystem::path(base).parent_path().c_str(), 0555);
         return std::string();
     },
     "ファイルへのアクセスが拒否されました", "", false},
    {"TableNameIsAReadOnlySystemFile",
     [](ScratchDir&, const std::string& base) {
         const std::string target = ReadOnlySystemFile();
         if (target.empty()) return std::string("no read-only sysfs file on this machine");
         Write(base, SHPT_POLYGON, {kSquare});
         std::filesystem::create_symlink(target, base + ".csv");
         return std::string();
     },
     "ファイルへのアクセスが拒否されました", "", false},
    {"DiskIsFull",
     [](ScratchDir&, const std::string& base) {
         // More rows than the writer holds back: the first write fails in mid-run.
         Write(base, SHPT_POLYGON, std::vector<TestShape>(kManyRows));
         PatchHeaderBounds(base, {0, 0, 10, 10});
         std::filesystem::create_symlink("/dev/full", base + ".csv");
         return std::string();
     },
     "I/O エラー (112)", "", true},
    {"TableFillsUpPartWay",
     [](ScratchDir&, const std::string& base) {
         // The limit falls inside a write: part of a row reaches the file
         // and must be taken back.
         Write(base, SHPT_POLYGON, std::vector<TestShape>(kManyRows));
         PatchHeaderBounds(base, {0, 0, 10, 10});
         return OldTableBeside(base);
     },
     "I/O エラー (1027)", "", true, 100000},
    {"HeaderBoundIsNotANumber",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {kSquare});
         PatchHeaderBounds(base, {0, kNaN, 10, 10});
         return OldTableBeside(base);
     },
     kInvalidFloatOperationMessage, "", false},
    {"AllBoundsZero",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {kSquare});
         PatchHeaderBounds(base, {0, 0, 0, 0, 5, 5, 7, 7});  // Z and M play no part
         return OldTableBeside(base);
     },
     kFloatOverflowMessage, "", false},
    {"FileWithoutShapes",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {});
         return OldTableBeside(base);
     },
     kFloatOverflowMessage, "", false},
    {"BoundsSoTinyTheFactorLeavesTheDoubleRange",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {kSquare});
         PatchHeaderBounds(base, {0, 0, 1e-300, 1e-300});
         return OldTableBeside(base);
     },
     kFloatOverflowMessage, "", false},
    {"BoundsSoTinyTheFactorIsTooLargeToShow",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {kSquare});
         PatchHeaderBounds(base, {0, 0, 1e-12, 1e-12});  // factor 1e21
         return OldTableBeside(base);
     },
     kInvalidFloatOperationMessage, "", false},
    {"VertexIsNotANumber",
     [](ScratchDir&, const std::string& base) {
         return SquareThen(base, {{{0, 0}, {10, 0}, {kNaN, 10}, {0, 0}}});
     },
     kInvalidFloatOperationMessage, "", true},
    {"VertexBeyondTheInt64Range",
     [](ScratchDir&, const std::string& base) {
         return SquareThen(base, {{{0, 0}, {10, 0}, {1e300, 10}, {0, 0}}});
     },
     kInvalidFloatOperationMessage, "", true},
    {"VertexBeyondThe32BitGrid",
     [](ScratchDir&, const std::string& base) { return SquareThen(base, {Rectangle(0, 0, 30, 10)}); },
     kRangeCheckMessage, "", true},
    {"Point8001", [](ScratchDir&, const std::string& base) { return SquareThen(base, RingOfPoints(8001), false); },
     kRangeCheckMessage, "", true},
    {"Crossing1001", [](ScratchDir&, const std::string& base) { return SquareThen(base, Comb(501), false); },
     kRangeCheckMessage, "", true},
    {"ShapeWiderThanTheGrid",
     [](ScratchDir&, const std::string& base) { return SquareThen(base, {Rectangle(-180, -10, 180, 10)}, false); },
     kIntegerOverflowMessage, "", true},
    {"RecordCannotBeRead",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POLYGON, {kSquare, kSquare});
         std::filesystem::resize_file(base + ".shp", std::filesystem::file_size(base + ".shp") - 20);
         return OldTableBeside(base);
     },
     "図形 1 を読み込めません", "", true},
    {"PointFile",
     [](ScratchDir&, const std::string& base) {
         Write(base, SHPT_POINT, {{{{1, 2}}}});
         return OldTableBeside(base);
     },
     "", "..cannot polygon data ", false},
    {"FileCannotBeOpened", [](ScratchDir&, const std::string& base) { return OldTableBeside(base); }, "",
     "..cannot open ", false},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RunFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunFailure, StopsWithItsMessageAndLeavesTheTableAsExpected) {
    const FailureCase& c = GetParam();
    ScratchDir dir;
    std::filesystem::create_directory(dir / "maps");
    const std::string base = dir / "maps/areas";
    const std::string skip = c.prepare(dir, base);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const std::string shp = base + ".shp";
    const std::string csv = base + ".csv";
    const std::string before = Snapshot(csv);
    const std::set<std::string> filesBefore = testing::Listing(dir / "maps");

    RecordingUi ui;
    std::string error = "(no error)";
    int exitStatus = 0;
    std::string carriedLine;
    struct rlimit oldLimit;
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    struct rlimit limit = oldLimit;
    limit.rlim_cur = c.fileSizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::testing::internal::CaptureStdout();
    try {
        MakeCenterTable(shp, ui);
    } catch (const RunError& e) {
        error = e.what();
    } catch (const FatalInputExit& e) {
        exitStatus = e.status();
        carriedLine = e.line();
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldSignal);
    ::chmod((dir / "maps").c_str(), 0755);

    if (c.fatalLine.empty()) {
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(out, "");
    } else {
        EXPECT_EQ(error, "(no error)");
        EXPECT_EQ(exitStatus, 1);
        EXPECT_EQ(out, c.fatalLine + shp + "\n");
        EXPECT_EQ(carriedLine, c.fatalLine + shp);  // the window shows it in its error box
    }

    EXPECT_EQ(ui.captions.size(), c.scaleShown ? 1u : 0u);

    // Wherever the run stopped, whatever was at the table's path is still
    // there, unchanged, and no temporary file is left beside it.
    EXPECT_EQ(Snapshot(csv), before);
    EXPECT_EQ(testing::Listing(dir / "maps"), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(EveryFailure, RunFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& test) { return test.param.name; });

// The boundaries next to the failures above run through.
TEST(RunFailureBoundary, EightThousandPointsAndAThousandCrossingsAreAccepted) {
    ScratchDir dir;
    const std::string base = dir / "areas";
    Write(base, SHPT_POLYGON, {RingOfPoints(8000), Comb(500)});
    RecordingUi ui;
    MakeCenterTable(base + ".shp", ui);
    // Bounds 0..1000 give the factor 1e6: leng_a is 10000000 per map unit.
    EXPECT_EQ(ReadFile(base + ".csv"), kHeader + "0,5.000,5.000,1,10000000\r\n1,0.500,5.000,1,1000000\r\n");
}

int OpenDescriptors() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    return n - 1;  // the descriptor of the listing itself
}

TEST(RunResources, TwoThousandStoppedRunsLeaveNoDescriptorOpen) {
    ScratchDir dir;
    struct Stop {
        std::string base;
        std::string error;  // empty: the fatal exit
    };
    std::vector<Stop> stops;
    auto add = [&](const std::string& name, const std::string& error) {
        stops.push_back({dir / name, error});
        return dir / name;
    };
    {
        const std::string b = add("unreadable", "図形 1 を読み込めません");
        Write(b, SHPT_POLYGON, {kSquare, kSquare});
        std::filesystem::resize_file(b + ".shp", std::filesystem::file_size(b + ".shp") - 20);
    }
    SquareThen(add("range", kRangeCheckMessage), {Rectangle(0, 0, 30, 10)});
    SquareThen(add("crossings", kRangeCheckMessage), Comb(501), false);
    {
        const std::string b = add("nan-bound", kInvalidFloatOperationMessage);
        Write(b, SHPT_POLYGON, {kSquare});
        PatchHeaderBounds(b, {kNaN, 0, 10, 10});
    }
    {
        const std::string b = add("table-is-folder", "ファイルへのアクセスが拒否されました");
        Write(b, SHPT_POLYGON, {kSquare});
        std::filesystem::create_directory(b + ".csv");
    }
    {
        const std::string b = add("disk-full", "I/O エラー (112)");
        Write(b, SHPT_POLYGON, {kSquare});
        std::filesystem::create_symlink("/dev/full", b + ".csv");
    }
    Write(add("points", ""), SHPT_POINT, {{{{1, 2}}}});

    // The fatal exits write their line; keep 2000 of them off the test's output.
    const int savedStdout = ::dup(STDOUT_FILENO);
    const int before = OpenDescriptors();
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, STDOUT_FILENO);
    ::close(devNull);
    int unexpected = 0;
    for (int i = 0; i < 2000; ++i) {
        const Stop& stop = stops[i % stops.size()];
        RecordingUi ui;
        std::string error = "(no error)";
        try {
            MakeCenterTable(stop.base + ".shp", ui);
        } catch (const RunError& e) {
            error = e.what();
        } catch (const FatalInputExit&) {
            error = "";
        }
        if (error != stop.error) ++unexpected;
    }
    ::dup2(savedStdout, STDOUT_FILENO);
    const int after = OpenDescriptors();
    ::close(savedStdout);
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(after, before);
}

TEST(RunResources, ASecondRunOnTheSameFileWorks) {
    ScratchDir dir;
    const std::string base = dir / "areas";
    RecordingUi ui;

    // Stopped part-way, then run again: the same error, and the old table
    // still there, not a table held by the first run.
    SquareThen(base, {Rectangle(0, 0, 30, 10)});
    const std::string old = ReadFile(base + ".csv");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(testing::ErrorOf([&] { MakeCenterTable(base + ".shp", ui); }), kRangeCheckMessage);
        EXPECT_EQ(ReadFile(base + ".csv"), old);
    }

    // Stopped before the table existed, then the obstacle is gone.
    Write(base, SHPT_POLYGON, {kSquare, kSquare});
    std::filesystem::remove(base + ".csv");
    std::filesystem::create_directory(base + ".csv");
    EXPECT_EQ(testing::ErrorOf([&] { MakeCenterTable(base + ".shp", ui); }), "ファイルへのアクセスが拒否されました");
    std::filesystem::remove(base + ".csv");
    const std::string complete = kHeader + kSquareRow + "1,5.000,5.000,1,1000000000\r\n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(testing::ErrorOf([&] { MakeCenterTable(base + ".shp", ui); }), "(no error)");
        EXPECT_EQ(ReadFile(base + ".csv"), complete);
    }
}

}  // namespace
}  // namespace kernmark
