#pragma once
// The window program's command line: `kernmark [FILE]`. A file manager's
// "open with" and the desktop entry's %f pass the file; the name replaces
// the remembered one. Read before the toolkit starts, so a mistake is
// reported without a window.

#include <string>
#include <vector>

namespace kernmark::ui {

struct TCommandLine {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, UsageError };
    Action action = Action::OpenWindow;
    std::string file;     // OpenWindow: the file to show, empty for none
    std::string problem;  // UsageError: what is wrong, for the user
};

// `args` without the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

inline constexpr int kUsageStatus = 64;  // as kernmark-cli

inline constexpr const char* kUsageLine = "使い方: kernmark [--help|--version] [ファイル.shp]\n";
inline constexpr const char* kHelpText =
    "使い方: kernmark [--help|--version] [ファイル.shp]\n"
    "  カーンマークのウィンドウを開きます。ファイル名を指定すると、前回のファイル名の\n"
    "  代わりにそれがファイル名の欄に入ります。\n"
    "  --help         この説明を表示します\n"
    "  --version      版を表示します\n";

}  // namespace kernmark::ui
