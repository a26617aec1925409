// The word of progress: GDAL's form, exactly; on a terminal, a line that
// appears on a long file and leaves nothing behind; elsewhere, nothing.

#include "ProgressLine.h"

#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conversion/TemporaryBeside.h"
#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::ScratchDir;

const std::string kDone = "0...10...20...30...40...50...60...70...80...90...100 - done.\n";

TEST(ProgressLine, GdalFormWhateverTheSteps) {
    const struct {
        int total;
        std::vector<int> updates;
        bool complete;
        std::string out;
        // clang-format off
    } cases[] = {
        {1000, {1, 2, 250, 251, 999, 1000}, true, kDone},
        {3, {1, 2, 3}, true, kDone},
        {0, {}, true, kDone},                                 // a file without shapes is done at once
        {1000, {100, 260}, false, "0...10...20..\n"},       // stopped: the line is ended
        {1000, {1000}, false, kDone},                         // stopped after its last row: done is done
    };
    // clang-format on
    for (const auto& c : cases) {
        std::ostringstream out;
        ProgressLine line(ProgressLine::Form::Gdal, out);
        line.Start("a.shp", c.total);
        for (const int done : c.updates) line.Update(done);
        line.Finish(c.complete);
        EXPECT_EQ(out.str(), c.out) << c.total;
    }
}

TEST(ProgressLine, NothingWithoutATerminalOrTheOption) {
    std::ostringstream out;
    ProgressLine line(ProgressLine::Form::None, out);
    line.Start("a.shp", 10);
    for (int k = 1; k <= 10; ++k) line.Update(k);
    line.Interrupt();
    line.Finish(true);
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressLine, TimeLeftInWords) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.2, "0 秒"}, {42.4, "42 秒"}, {59.6, "1 分 0 秒"}, {185, "3 分 5 秒"}, {7650, "2 時間 7 分"}};
    for (const auto& c : cases) EXPECT_EQ(TimeLeftText(c.seconds), c.text) << c.seconds;
}

// The state letter of process `pid` ('T' when stopped), or 0 once it is gone.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t name = text.rfind(')');
    return name == std::string::npos || name + 2 >= text.size() ? 0 : text[name + 2];
}

// Stops the program whose process id is in `pidFile` for 0.7 s as soon as
// its temporary `table` in `folder` holds rows; gives up after a minute.
// script(1) stops itself when its child stops, as a shell's job control
// would, and waits for a SIGCONT of its own.
void HoldOnceRowsAreOnDisk(pid_t script, const std::string& folder, const std::string& table,
                           const std::string& pidFile) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream pidText(pidFile);
        pid_t pid = 0;
        if (pidText >> pid && pid > 0) {
            for (const std::string& name : testing::Listing(folder)) {
                struct stat facts {};
                if (!IsTemporaryNameOf(name, table) || ::stat((folder + "/" + name).c_str(), &facts) != 0 ||
                    facts.st_size == 0)
                    continue;
                ::kill(pid, SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                ::kill(pid, SIGCONT);
                for (int tries = 0; tries < 5000 && ProcessState(script) == 'T'; ++tries) {
                    ::kill(script, SIGCONT);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// kernmark-cli itself: under a pseudo-terminal (script(1), as a terminal
// has it) a long file shows the line and erases it again, so that what is
// left is what a run without a terminal writes; --progress writes GDAL's
// form instead, terminal or not.
TEST(ProgressLine, KernmarkCliOnATerminalAndWithTheOption) {
    ScratchDir dir;
    std::vector<testing::TestShape> shapes;
    for (int i = 0; i < 200000; ++i) {
        const double x = i % 400, y = i / 400;
        shapes.push_back({testing::Square(x, y, x + 0.5, y + 0.5)});
    }
    testing::WriteShapeFile(dir / "big", SHPT_POLYGON, shapes);
    const std::string file = dir / "big.shp";
    const std::string caption = file + ": ゲタ1000000\n";
    const std::string labelCaption = file + ": ゲタ1000000、大きさ (clearance) はファイルの座標の単位\n";

    const auto plain = testing::RunProgram(KERNMARK_CLI, {"--place", "label", "--jobs", "1", file}, dir.path());
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, labelCaption);

    const auto gdal = testing::RunProgram(KERNMARK_CLI, {"--progress", file}, dir.path());
    EXPECT_EQ(gdal.err, caption + kDone);

    // A fast machine runs the whole file within the quiet half second; so
    // once rows reach the disk (the progress has started) the program is
    // held still for longer than that. Its clock runs on while it is
    // stopped, and the next row draws the line.
    const std::string pidFile = dir / "cli.pid";
    const std::string command = "echo $$ > '" + pidFile + "'; exec " + KERNMARK_CLI + " --place label --jobs 1 '" +
                                file + "'";
    testing::ProgramOptions options;
    options.whileRunning = [&](pid_t script) { HoldOnceRowsAreOnDisk(script, dir.path(), "big.csv", pidFile); };
    const auto terminal = testing::RunProgram("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"}, dir.path(),
                                              options);
    ASSERT_EQ(terminal.status, 0) << terminal.err;
    // Each drawing of the line starts with CR and ends by clearing the rest
    // of it; the last one only clears.
    std::string left;
    int drawn = 0;
    const std::string& out = terminal.out;
    for (std::size_t i = 0; i < out.size();) {
        if (out.compare(i, 2, "\r\n") == 0) {  // the terminal's own line end
            left += '\n';
            i += 2;
        } else if (out[i] == '\r') {
            const std::size_t end = out.find("\x1b[K", i);
            ASSERT_NE(end, std::string::npos) << "a line not cleared to its end";
            const std::string line = out.substr(i + 1, end - i - 1);
            if (!line.empty()) {
                ++drawn;
                EXPECT_EQ(line.rfind(file + ": ", 0), 0u) << line;
                EXPECT_NE(line.find("% ("), std::string::npos) << line;
                EXPECT_NE(line.find("/200000 図形)"), std::string::npos) << line;
            }
            i = end + 3;
        } else {
            left += out[i++];
        }
    }
    EXPECT_GT(drawn, 0) << "no progress line in a run of " << out.size() << " bytes";
    EXPECT_EQ(left, labelCaption);
}

}  // namespace
}  // namespace kernmark
