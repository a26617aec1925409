#include "JobsTime.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Timing.h"
#include "Workloads.h"
#include "conversion/AvailableCores.h"

namespace kernmark::bench {

namespace {
// A thread of the label run's should do at least this share of one thread's work.
constexpr double kScalingGoal = 0.8;

// Copies of the file beside it, one for each run side by side, so that no
// two runs write one table; removed with the object.
class Copies {
public:
    Copies(const std::string& shp, int count) {
        const std::filesystem::path base = std::filesystem::path(shp).replace_extension();
        for (int i = 0; i < count; ++i) {
            const std::string copy = base.string() + "-side-by-side-" + std::to_string(i);
            for (const char* extension : {".shp", ".shx"})
                std::filesystem::copy_file(base.string() + extension, copy + extension,
                                           std::filesystem::copy_options::overwrite_existing);
            paths_.push_back(copy);
        }
    }
    ~Copies() {
        for (const std::string& copy : paths_)
            for (const char* extension : {".shp", ".shx", ".csv"}) std::filesystem::remove(copy + extension);
    }
    Copies(const Copies&) = delete;
    Copies& operator=(const Copies&) = delete;
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};

// Every copy's label run on one thread, all at once: what the machine gives
// `count` runs that share nothing, the most one run on `count` threads could.
void SideBySideRuns(const Copies& copies) {
    std::vector<std::thread> runs;
    for (const std::string& copy : copies.Paths())
        runs.emplace_back([&copy] { ConvertQuietly(copy + ".shp", Placement::Label, RunLimits::Fixed, 1); });
    for (std::thread& run : runs) run.join();
}
}  // namespace

void TimeJobs(const std::string& shp, int rounds) {
    const int cores = AvailableCores();
    std::printf("\nTime: the label placement on 1 thread and on %d (--jobs), and the table placement\n", cores);
    ConvertQuietly(shp, Placement::Label, RunLimits::Fixed, cores);  // unmeasured first pass
    const Copies copies(shp, cores);
    std::vector<double> oneWall, allWall, sideWall, tableWall;
    for (int r = 0; r < rounds; ++r) {
        Sample one, all, side, table;
        const std::function<void()> jobs[] = {
            [&] { one = Measure([&] { ConvertQuietly(shp, Placement::Label, RunLimits::Fixed, 1); }); },
            [&] { all = Measure([&] { ConvertQuietly(shp, Placement::Label, RunLimits::Fixed, cores); }); },
            [&] { side = Measure([&] { SideBySideRuns(copies); }); },
            [&] { table = Measure([&] { ConvertQuietly(shp); }); },
        };
        for (int j = 0; j < 4; ++j) jobs[(r + j) % 4]();
        oneWall.push_back(one.wall);
        allWall.push_back(all.wall);
        sideWall.push_back(side.wall);
        tableWall.push_back(table.wall);
    }
    const double ow = Median(oneWall), aw = Median(allWall), sw = Median(sideWall), tw = Median(tableWall);
    std::printf(
        "  median wall s: label jobs=1 %.3f, label jobs=%d %.3f, %d one-thread runs side by side %.3f, "
        "table %.3f\n",
        ow, cores, aw, cores, sw, tw);
    std::printf("ratio label jobs=1/jobs=%d (medians): wall %.2f; goal >= %.1f (%.1f x %d): %s\n", cores, ow / aw,
                kScalingGoal * cores, kScalingGoal, cores, ow / aw >= kScalingGoal * cores ? "met" : "NOT met");
    // The machine's own ceiling: runs that share nothing, each on a core.
    std::printf("  %d one-thread runs side by side do %.2f runs' work in one run's time (the machine's ceiling)\n",
                cores, cores * ow / sw);
    std::printf("label jobs=%d / table (medians): wall %.1f\n", cores, aw / tw);
}

}  // namespace kernmark::bench
