/*
 * Times the drawing of a PNG from a converted file against the conversion itself, first inside
 * this process and then as whole runs of the command-line program. One conversion beforehand
 * supplies the rows, which go into a single request that every drawing reuses. Without the picture
 * module the whole measurement is skipped with a message.
 */
#include "PictureTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Timing.h"
#include "WholeProcess.h"
#include "Workloads.h"
#include "cli/OutputModules.h"
#include "conversion/MakeCenterTable.h"
#include "conversion/RunUserInterface.h"
#include "outputs/OutputModule.h"

namespace kernmark::bench {

namespace {

constexpr double kPictureRatioGoal = 5.0;
constexpr int kPictureSize = 1600;

// The rows as kernmark-cli hands them to a module.
class RowKeepingUi : public RunUserInterface {
public:
    void SetScaleCaption(const std::string&) override {}
    void ShowFailureNotice(const std::string&, int) override {}
    int DigitsSetting() override { return 3; }
    // Keeps the rows in the order the conversion reports them, each turned into a module's row
    // with the scale factor passed along with it.
    void RowWritten(const ShapeRow& row, double scaleFactor) override { rows.push_back(PointRowOf(row, scaleFactor)); }
    std::vector<outputs::PointRow> rows;
};

// The printed ratio divides only the added time by the plain run: 0.5 s plain and 2.0 s with the
// picture add 1.5 s, which is 3.00 times.
void ComparePictureProcesses(const std::string& shpPath, int pairs) {
    const std::vector<std::string> plain = {KERNMARK_CLI, shpPath};
    const std::vector<std::string> picture = {KERNMARK_CLI, "--picture", "png", shpPath};
    RunProcess(picture);  // unmeasured: the module and Qt in the page cache
    const PairedRuns runs = RunInPairs(plain, picture, pairs);
    const double pw = MedianWall(runs.first), qw = MedianWall(runs.second);
    std::printf(
        "  whole processes, %d pairs: kernmark-cli --picture png %.3f s, kernmark-cli %.3f s (wall,\n"
        "  medians); the picture adds %.3f s, %.2f times the plain process\n",
        pairs, qw, pw, qw - pw, (qw - pw) / pw);
}

}  // namespace

void TimePicture(const std::string& shpPath, int rounds, int pairs) {
    std::printf(
        "\nTime: the picture (kernmark-picture, PNG of %d pixels: reading the shapes, drawing,\n"
        "encoding, writing) against the conversion of the same file\n",
        kPictureSize);
    // Loaded as kernmark-cli loads it, from the module folder beside the program.
    std::string problem;
    const std::unique_ptr<OutputModule> module = OutputModule::Load("picture", problem);
    if (!module) {
        std::printf("picture: not measured (%s; it needs qt6-base-dev and qt6-svg-dev)\n", problem.c_str());
        return;
    }
    RowKeepingUi ui;
    // Converted outside the clock, so the time for the picture does not include making its rows.
    MakeCenterTable(shpPath, ui);
    outputs::OutputRequest request;
    request.shapePath = shpPath;
    request.format = "png";
    request.pictureSize = kPictureSize;
    request.rows = std::move(ui.rows);
    // A reported error becomes an exception, so that a drawing that failed never enters the
    // medians as a quick one.
    auto draw = [&] {
        const outputs::OutputResult result = module->Write(request);
        if (!result.error.empty()) throw std::runtime_error("picture: " + result.error);
    };
    draw();  // unmeasured: Qt's first use, the picture's file exists

    std::vector<double> pictureWall, pictureCpu, convWall, convCpu;
    for (int r = 0; r < rounds; ++r) {
        Sample picture, conv;
        const std::function<void()> jobs[] = {
            [&] { picture = Measure(draw); },
            [&] { conv = Measure([&] { ConvertQuietly(shpPath); }); },
        };
        // Even rounds draw first and odd rounds convert first, so neither side always follows the
        // other.
        for (int j = 0; j < 2; ++j) jobs[(r + j) % 2]();
        pictureWall.push_back(picture.wall);
        pictureCpu.push_back(picture.cpu);
        convWall.push_back(conv.wall);
        convCpu.push_back(conv.cpu);
    }
    const double pw = Median(pictureWall), pc = Median(pictureCpu), cw = Median(convWall), cc = Median(convCpu);
    // The picture's name as the module writes it: "a/b.shp" gives "a/b_points.png". If no such
    // file exists, file_size throws.
    const std::string png = shpPath.substr(0, shpPath.size() - 4) + "_points.png";
    std::printf("  median wall/cpu s: picture %.3f / %.3f, conversion %.3f / %.3f; %s %.1f MB\n", pw, pc, cw, cc,
                std::filesystem::path(png).filename().c_str(),
                static_cast<double>(std::filesystem::file_size(png)) / 1e6);
    // The goal is judged on wall time alone, and a ratio of exactly 5.0 still meets it; the cpu
    // ratio is printed for information.
    std::printf("  ratio picture/conversion (medians): wall %.2f, cpu %.2f; goal <= %.1f (wall): %s\n", pw / cw,
                pc / cc, kPictureRatioGoal, pw / cw <= kPictureRatioGoal ? "met" : "NOT met");
    ComparePictureProcesses(shpPath, pairs);
}

}  // namespace kernmark::bench
