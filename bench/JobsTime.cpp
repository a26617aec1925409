#include "JobsTime.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "Timing.h"
#include "Workloads.h"
#include "conversion/AvailableCores.h"

namespace kernmark::bench {

namespace {
// A thread of the label run's should do at least this share of one thread's work.
constexpr double kScalingGoal = 0.8;
}  // namespace

void TimeJobs(const std::string& shp, int rounds) {
    const int cores = AvailableCores();
    std::printf("\nTime: the label placement on 1 thread and on %d (--jobs), and the table placement\n", cores);
    ConvertQuietly(shp, Placement::Label, RunLimits::Fixed, cores);  // unmeasured first pass
    std::vector<double> oneWall, allWall, tableWall;
    for (int r = 0; r < rounds; ++r) {
        Sample one, all, table;
        const std::function<void()> jobs[] = {
            [&] { one = Measure([&] { ConvertQuietly(shp, Placement::Label, RunLimits::Fixed, 1); }); },
            [&] { all = Measure([&] { ConvertQuietly(shp, Placement::Label, RunLimits::Fixed, cores); }); },
            [&] { table = Measure([&] { ConvertQuietly(shp); }); },
        };
        for (int j = 0; j < 3; ++j) jobs[(r + j) % 3]();
        oneWall.push_back(one.wall);
        allWall.push_back(all.wall);
        tableWall.push_back(table.wall);
    }
    const double ow = Median(oneWall), aw = Median(allWall), tw = Median(tableWall);
    std::printf("  median wall s: label jobs=1 %.3f, label jobs=%d %.3f, table %.3f\n", ow, cores, aw, tw);
    std::printf("ratio label jobs=1/jobs=%d (medians): wall %.2f; goal >= %.1f (%.1f x %d): %s\n", cores, ow / aw,
                kScalingGoal * cores, kScalingGoal, cores, ow / aw >= kScalingGoal * cores ? "met" : "NOT met");
    std::printf("label jobs=%d / table (medians): wall %.1f\n", cores, aw / tw);
}

}  // namespace kernmark::bench
