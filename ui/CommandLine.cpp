/*
 * Sorts the arguments in one pass into options and file names. The first option other than "--"
 * settles the result at once, so "--help --bad" shows the help.
 */
#include "CommandLine.h"

namespace kernmark::ui {

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine line;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // A lone "-" counts as an unknown option, an empty argument as a file name.
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            return {TCommandLine::Action::ShowHelp, "", ""};
        } else if (arg == "--version") {
            return {TCommandLine::Action::ShowVersion, "", ""};
        } else {
            return {TCommandLine::Action::UsageError, "", "不明なオプションです: " + arg};
        }
    }
    if (files.size() > 1) return {TCommandLine::Action::UsageError, "", "ファイル名は一つだけです"};
    if (!files.empty()) line.file = files.front();
    return line;
}

}  // namespace kernmark::ui
