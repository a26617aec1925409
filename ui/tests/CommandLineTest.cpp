/*
 * Checks the command line on two levels. ParseCommandLine is called directly with lists of
 * arguments, and the built program is started as a process of its own, whose exit status and two
 * output streams are compared whole. Those processes have no display they can reach, so a correct
 * answer to --help or to a wrong option shows that it was given before the toolkit started.
 */
#include "ui/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/RunProgram.h"
#include "testsupport/ScratchDir.h"

namespace kernmark::ui {
namespace {

using Action = TCommandLine::Action;

// An option wins over a file name given before it: a.shp with --version yields ShowVersion and an
// empty file. After "--" a leading dash belongs to the name, while a lone "-" is refused as an
// option.
TEST(CommandLine, OneFileOrNoneAndTheTwoOptions) {
    const struct {
        std::vector<std::string> args;
        Action action;
        std::string file;
        std::string problem;
    } cases[] = {
        {{}, Action::OpenWindow, "", ""},
        {{"/data/city.shp"}, Action::OpenWindow, "/data/city.shp", ""},
        {{"--", "-dash.shp"}, Action::OpenWindow, "-dash.shp", ""},
        {{"--help"}, Action::ShowHelp, "", ""},
        {{"a.shp", "--version"}, Action::ShowVersion, "", ""},
        {{"a.shp", "b.shp"}, Action::UsageError, "", "ファイル名は一つだけです"},
        {{"--digits", "3"}, Action::UsageError, "", "不明なオプションです: --digits"},  // kernmark-cli's, not ours
        {{"-platform", "xcb"}, Action::UsageError, "", "不明なオプションです: -platform"},
        {{"-"}, Action::UsageError, "", "不明なオプションです: -"},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(c.args);
        // front() must not be called on an empty list, so the case without arguments gets a label
        // of its own.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.file, c.file) << shown;
        EXPECT_EQ(line.problem, c.problem) << shown;
    }
}

// Runs the real program with no display at all, or with `display` named
// and unreachable: if it gets as far as the toolkit, the toolkit cannot start.
using Stdout = kernmark::testing::ProgramOptions::Output;

kernmark::testing::ProgramResult RunProgram(const std::vector<std::string>& args, const char* display = nullptr,
                                            Stdout output = Stdout::Captured) {
    kernmark::testing::ScratchDir dir;
    kernmark::testing::ProgramOptions options;
    options.output = output;
    // With Wayland's variable unset and the platform fixed to xcb, the outcome depends on DISPLAY
    // alone, whatever session the tests run in.
    options.environment = {{"DISPLAY", display ? std::optional<std::string>(display) : std::nullopt},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"QT_QPA_PLATFORM", "xcb"}};
    return kernmark::testing::RunProgram(KERNMARK_PROGRAM, args, dir.path(), options);
}

TEST(KernmarkProgram, AnswersItsCommandLineBeforeAnyWindow) {
    const std::string usage = kUsageLine;
    const std::string full = "kernmark: 標準出力に書き込めません: I/O エラー (112)\n";
    const std::string closed = "kernmark: 標準出力に書き込めません: I/O エラー (105)\n";
    // Status 64 goes with a refused command line, and 74 with text that was asked for but could
    // not be written.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
        Stdout output = Stdout::Captured;
    } cases[] = {
        {{"a.shp", "b.shp"}, 64, "", "kernmark: ファイル名は一つだけです\n" + usage},
        {{"--bogus"}, 64, "", "kernmark: 不明なオプションです: --bogus\n" + usage},
        {{"--help"}, 0, kHelpText, ""},
        {{"--version"}, 0, "kernmark " KERNMARK_VERSION "\n", ""},
        // Text that does not arrive is an error, as in coreutils.
        {{"--help"}, 74, "", full, Stdout::Full},
        {{"--version"}, 74, "", closed, Stdout::Closed},
    };
    for (const auto& c : cases) {
        const auto o = RunProgram(c.args, nullptr, c.output);
        EXPECT_EQ(o.status, c.status) << c.args.front();
        EXPECT_EQ(o.out, c.out) << c.args.front();
        EXPECT_EQ(o.err, c.err) << c.args.front();
    }
}

TEST(KernmarkProgram, WithoutADisplaySaysSoInOneLine) {
    const struct {
        const char* display;
        std::string err;
    } cases[] = {
        {nullptr, "kernmark: ディスプレイを開けません (DISPLAY が設定されていません)\n"},
        {":4711", "kernmark: ディスプレイを開けません (DISPLAY=:4711)\n"},  // no server there
    };
    for (const auto& c : cases) {
        // Without arguments the program is to open its window, so it gets as far as the display
        // and has to fail there.
        const auto o = RunProgram({}, c.display);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
    }
}

}  // namespace
}  // namespace kernmark::ui
