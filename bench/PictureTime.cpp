#include "PictureTime.h"

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "WholeProcess.h"
#include "Workloads.h"
#include "conversion/MakeCenterTable.h"
#include "conversion/RunUserInterface.h"
#include "geometry/GridScaling.h"
#include "outputs/OutputModule.h"

namespace kernmark::bench {

namespace {

constexpr double kPictureRatioGoal = 5.0;
constexpr int kPictureSize = 1600;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Sample {
    double wall = 0;  // seconds
    double cpu = 0;   // user + system seconds of this process
};

double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

Sample Measure(const std::function<void()>& job) {
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    job();
    const auto wall1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(wall1 - wall0).count(), CpuSeconds() - cpu0};
}

// The rows as kernmark-cli hands them to a module.
class RowKeepingUi : public RunUserInterface {
public:
    void SetScaleCaption(const std::string&) override {}
    void ShowFailureNotice(const std::string&, int) override {}
    int DigitsSetting() override { return 3; }
    void RowWritten(const ShapeResult& row, double scaleFactor) override {
        const double x = row.found ? UnscaledCoordinate(row.x, scaleFactor) : 0.0;
        const double y = row.found ? UnscaledCoordinate(row.y, scaleFactor) : 0.0;
        rows.push_back({row.number, row.found, x, y, row.parts, row.spanWidth});
    }
    std::vector<outputs::PointRow> rows;
};

outputs::WriteOutputFunction LoadPictureModule(const std::string& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error("cannot load " + path);
    auto write = reinterpret_cast<outputs::WriteOutputFunction>(::dlsym(handle, outputs::kWriteOutputSymbol));
    if (!write) throw std::runtime_error(path + " is not an output module");
    return write;  // stays loaded until the process ends, as in kernmark-cli
}

void ComparePictureProcesses(const std::string& shpPath, int pairs) {
    const std::vector<std::string> plain = {KERNMARK_CLI, shpPath};
    const std::vector<std::string> picture = {KERNMARK_CLI, "--picture", "png", shpPath};
    RunProcess(picture);  // unmeasured: the module and Qt in the page cache
    std::vector<double> plainWall, pictureWall;
    for (int i = 0; i < pairs; ++i) {
        ProcessSample p, q;
        if (i % 2 == 0) {
            p = RunProcess(plain);
            q = RunProcess(picture);
        } else {
            q = RunProcess(picture);
            p = RunProcess(plain);
        }
        plainWall.push_back(p.wall);
        pictureWall.push_back(q.wall);
    }
    const double pw = Median(plainWall), qw = Median(pictureWall);
    std::printf("  whole processes, %d pairs: kernmark-cli --picture png %.3f s, kernmark-cli %.3f s (wall,\n"
                "  medians); the picture adds %.3f s, %.2f times the plain process\n",
                pairs, qw, pw, qw - pw, (qw - pw) / pw);
}

}  // namespace

void TimePicture(const std::string& shpPath, const std::string& modulePath, int rounds, int pairs) {
    std::printf("\nTime: the picture (kernmark-picture, PNG of %d pixels: reading the shapes, drawing,\n"
                "encoding, writing) against the conversion of the same file\n",
                kPictureSize);
    if (modulePath.empty()) {
        std::printf("picture: not measured, kernmark-picture was not built (needs qt6-base-dev, qt6-svg-dev)\n");
        return;
    }
    const outputs::WriteOutputFunction write = LoadPictureModule(modulePath);
    RowKeepingUi ui;
    MakeCenterTable(shpPath, ui);
    outputs::OutputRequest request;
    request.shapePath = shpPath;
    request.format = "png";
    request.pictureSize = kPictureSize;
    request.rows = std::move(ui.rows);
    auto draw = [&] {
        const outputs::OutputResult result = write(request);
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
        for (int j = 0; j < 2; ++j) jobs[(r + j) % 2]();
        pictureWall.push_back(picture.wall);
        pictureCpu.push_back(picture.cpu);
        convWall.push_back(conv.wall);
        convCpu.push_back(conv.cpu);
    }
    const double pw = Median(pictureWall), pc = Median(pictureCpu), cw = Median(convWall), cc = Median(convCpu);
    const std::string png = shpPath.substr(0, shpPath.size() - 4) + "_points.png";
    std::printf("  median wall/cpu s: picture %.3f / %.3f, conversion %.3f / %.3f; %s %.1f MB\n", pw, pc, cw, cc,
                std::filesystem::path(png).filename().c_str(),
                static_cast<double>(std::filesystem::file_size(png)) / 1e6);
    std::printf("  ratio picture/conversion (medians): wall %.2f, cpu %.2f; goal <= %.1f (wall): %s\n", pw / cw,
                pc / cc, kPictureRatioGoal, pw / cw <= kPictureRatioGoal ? "met" : "NOT met");
    ComparePictureProcesses(shpPath, pairs);
}

}  // namespace kernmark::bench
