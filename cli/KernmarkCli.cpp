// kernmark-cli: the conversion run without the window, for scripts.
//
//   kernmark-cli [--no-limits] [--digits N|--digits none] FILE.shp...
//
// Every file is tried in turn, whatever became of the ones before it, as
// gzip and cp do. Exit status, the highest of the files': 0 all tables
// written; 1 a file could not be opened or holds no polygons or polylines
// (its line is on standard output, as from the window); 2 a run stopped with
// an error (message on standard error). 64 bad usage, before any file.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "conversion/ErrorText.h"
#include "conversion/MakeCenterTable.h"
#include "conversion/StandardOutput.h"
#include "geometry/RunError.h"

namespace {

constexpr int kUsageStatus = 64;
constexpr int kRunStoppedStatus = 2;

const char* const kUsage =
    "使い方: kernmark-cli [--no-limits] [--digits N|--digits none] ファイル.shp...\n"
    "  各シェープファイルの横に、図形ごとの内部点の表 (.csv) を作成します。\n"
    "  --digits N     座標の小数点以下桁数 (0〜6、既定 3)\n"
    "  --digits none  桁数を選ばない (X と Y は空欄になります)\n"
    "  --no-limits    上限を外して変換します: 1 図形の点数 (既定 8000)、1 本の走査線の\n"
    "                 交点数 (既定 1000)、スケール後の幅と高さ (既定 32 ビット)。\n"
    "                 詳細な境界線や日付変更線をまたぐ国の世界地図に使います。\n"
    "                 既定の変換が完了するファイルでは、表も通知も同じになります。\n"
    "                 既定は上限を守ります: 保存済みの表と利用者の慣れがそれに\n"
    "                 よっているためです (ウィンドウも上限を守ります)。\n"
    "  --help         この説明を表示します\n"
    "  --version      版を表示します\n";

class ConsoleUi : public kernmark::RunUserInterface {
public:
    ConsoleUi(std::string file, int digits) : file_(std::move(file)), digits_(digits) {}
    void SetScaleCaption(const std::string& caption) override { std::cerr << file_ << ": " << caption << '\n'; }
    void ShowFailureNotice(const std::string& text, int shapeNumber) override {
        std::cerr << file_ << ": 図形 " << shapeNumber << ": " << text << '\n';
    }
    int DigitsSetting() override { return digits_; }

private:
    std::string file_;
    int digits_;
};

int UsageError(const std::string& problem) {
    std::cerr << "kernmark-cli: " << problem << "\n" << kUsage;
    return kUsageStatus;
}

// Converts one file; its exit status.
int ConvertFile(const std::string& file, int digits, kernmark::RunLimits limits) {
    ConsoleUi ui(file, digits);
    try {
        kernmark::MakeCenterTable(file, ui, limits);
        return 0;
    } catch (const kernmark::FatalInputExit& e) {
        return e.status();
    } catch (const kernmark::RunError& e) {
        std::cerr << file << ": " << kernmark::MessageForDisplay(e.what()) << '\n';
    } catch (const std::bad_alloc&) {
        std::cerr << file << ": " << kernmark::MessageForDisplay("メモリが不足しています") << '\n';
    }
    return kRunStoppedStatus;
}

}  // namespace

int main(int argc, char** argv) {
    kernmark::PrepareProcessStreams();

    int digits = 3;
    kernmark::RunLimits limits = kernmark::RunLimits::Fixed;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << "kernmark-cli " KERNMARK_VERSION "\n";
            return 0;
        } else if (arg == "--no-limits") {
            limits = kernmark::RunLimits::Lifted;
        } else if (arg == "--digits" || arg.rfind("--digits=", 0) == 0) {
            std::string value;
            if (arg == "--digits") {
                if (i + 1 >= argc) return UsageError("--digits に値がありません");
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--digits="));
            }
            if (value == "none")
                digits = -1;
            else if (value.size() == 1 && value[0] >= '0' && value[0] <= '6')
                digits = value[0] - '0';
            else
                return UsageError("--digits は 0〜6 または none です: " + value);
        } else {
            return UsageError("不明なオプションです: " + arg);
        }
    }
    if (files.empty()) return UsageError("ファイル名がありません");

    int status = 0;
    for (const std::string& file : files) status = std::max(status, ConvertFile(file, digits, limits));
    return status;
}
