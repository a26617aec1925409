/*
 * Writes a polygon of one huge ring and prints what a point of it costs to read, convert and scan,
 * next to a file of small shapes. TimeLargeShape first converts the large file under both kinds of
 * limits, then loads both files into GridPaths, so that the finder can be timed without any file
 * access. Each round runs every job once and appends its wall seconds to that job's own list.
 * After the rounds, the medians become nanoseconds per point, and the table on disk and the
 * failure count are printed as checks on the work done.
 */
#include "LargeShape.h"

#include <shapefil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "Timing.h"
#include "Workloads.h"
#include "conversion/FeedShape.h"
#include "conversion/MakeCenterTable.h"
#include "conversion/RunUserInterface.h"
#include "geometry/Finder.h"
#include "geometry/GridScaling.h"
#include "geometry/RunError.h"
#include "input/ShapelibView.h"

namespace kernmark::bench {

namespace {

// Stands in for a user during a conversion: it answers 3 for the digits and keeps what it is told
// instead of showing it.
class CountingUi : public RunUserInterface {
public:
    void SetScaleCaption(const std::string& c) override { caption = c; }
    void ShowFailureNotice(const std::string&, int) override { ++notices; }
    int DigitsSetting() override { return 3; }

    std::string caption;
    int notices = 0;
};

// Wall seconds of one whole conversion. An exception from it passes through to the caller, so a
// run that stops early yields no time.
double SecondsToConvert(const std::string& shp, RunLimits limits) {
    CountingUi ui;
    const auto t0 = std::chrono::steady_clock::now();
    MakeCenterTable(shp, ui, limits);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The start of the table beside the .shp, at most 4096 bytes: "a/b.shp" is looked up as "a/b.csv".
// A table that cannot be opened gives an empty string, not an error.
std::string TableOf(const std::string& shp) {
    std::FILE* f = std::fopen((shp.substr(0, shp.size() - 4) + ".csv").c_str(), "rb");
    if (!f) return "";
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

// Closes the handle on every way out, exceptions included. For a file being written, shapelib
// completes the headers in SHPClose, so the file is whole only once its handle has gone.
struct HandleCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};

// Every shape of a file on the run's grid, as the path the run walks: fed
// by the run's own feeding, parts stitched as the run stitches them.
struct GridPaths {
    std::vector<std::int32_t> x, y;
    // Shape k runs from ends[k - 1], or 0 for the first, up to but not including ends[k]; a shape
    // without points repeats the previous end.
    std::vector<std::size_t> ends;  // one past each shape's last point
};

GridPaths LoadGridPaths(const std::string& shp) {
    std::unique_ptr<SHPInfo, HandleCloser> h(SHPOpen(shp.c_str(), "rb"));
    if (!h) throw std::runtime_error("cannot open " + shp);
    int count = 0, type = 0;
    double minBound[4], maxBound[4];
    SHPGetInfo(h.get(), &count, &type, minBound, maxBound);
    // The header's bounds are ordered x, y, z, m; only x and y go into the scale. One factor,
    // taken from the whole file's bounds, then serves every shape.
    const double xy[4] = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
    const double factor = ChooseScaleFactor(LargestAbsoluteBound(xy, 4));
    Finder<LiftedLimits> finder;
    PartRanges parts;
    GridPaths g;
    for (int k = 0; k < count; ++k) {
        SHPObject* o = SHPReadObject(h.get(), k);
        if (!o) throw std::runtime_error("cannot read shape " + std::to_string(k));
        parts.Find(ViewOf(*o));
        FeedShape(finder, ViewOf(*o), parts, factor);
        SHPDestroyObject(o);
        const TGrowingPointList& points = finder.Points();
        // The finder's lists hold their points at indexes 1 to count, so index 0 is skipped when
        // copying.
        g.x.insert(g.x.end(), points.x.begin() + 1, points.x.begin() + 1 + points.count);
        g.y.insert(g.y.end(), points.y.begin() + 1, points.y.begin() + 1 + points.count);
        g.ends.push_back(g.x.size());
    }
    return g;
}

// Feeds and scans every shape; counts those whose middle line finds no point.
template <typename Limits>
double FinderSeconds(const GridPaths& g, long long& failures) {
    // Room for the largest path before the clock starts, as the run's
    // feeding makes it: the lifted lists then grow once, not in the timing.
    Finder<Limits> finder;
    std::size_t largest = 0;
    // The step sets `from` to this shape's end before k moves on. Ends of 5 and 12 give lengths 5
    // and 7, so room is made for 7.
    for (std::size_t k = 0, from = 0; k < g.ends.size(); from = g.ends[k++])
        largest = std::max(largest, g.ends[k] - from);
    finder.ReservePoints(static_cast<std::int64_t>(largest));
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t from = 0;
    for (const std::size_t end : g.ends) {
        // One finder serves all shapes, so it is cleared before each shape's points go in.
        finder.ClearPoints();
        for (std::size_t i = from; i < end; ++i) finder.AddPoint(g.x[i], g.y[i]);
        std::int32_t X = 0, Y = 0;
        // The centre itself is dropped; `failures` is added to and never reset here, so it sums
        // over every call that shares the counter.
        if (!finder.FindCenter(X, Y)) ++failures;
        from = end;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

void WriteLargeShapeFile(const std::string& base, int points, std::uint64_t seed) {
    std::unique_ptr<SHPInfo, HandleCloser> h(SHPCreate(base.c_str(), SHPT_POLYGON));
    if (!h) throw std::runtime_error("cannot create " + base + ".shp");
    std::mt19937_64 rng(seed);
    std::vector<double> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
    // The last point is kept for closing the ring: 2000000 points make 1999999 corners.
    const int corners = points - 1;
    for (int i = 0; i < corners; ++i) {
        // The minus sign makes the corners run clockwise, the direction a shapefile's outer rings
        // take.
        const double angle = -2 * std::numbers::pi * i / corners;
        // The top 53 bits of the draw times 2^-53 give a fraction in [0, 1) that a double holds
        // exactly, so r lies in 3.5 to 5. Half way, at 0.5, it is 4.25.
        const double r = 3.5 + 1.5 * (static_cast<double>(rng() >> 11) * 0x1.0p-53);
        x[i] = 138 + r * std::cos(angle);
        y[i] = 36 + r * std::sin(angle);
    }
    // Copied rather than computed at a full turn, where rounding in cos and sin could leave the
    // ring not quite closed.
    x[corners] = x[0];
    y[corners] = y[0];
    SHPObject* obj = SHPCreateObject(SHPT_POLYGON, -1, 0, nullptr, nullptr, points, x.data(), y.data(), nullptr,
                                     nullptr);
    if (!obj) throw std::runtime_error("SHPCreateObject failed");
    // Shape number -1 appends a new record. The object is freed before the result is checked, so a
    // failed write does not leak it.
    const int written = SHPWriteObject(h.get(), -1, obj);
    SHPDestroyObject(obj);
    if (written < 0) throw std::runtime_error("cannot write the large shape to " + base);
}

void TimeLargeShape(const std::string& largeShp, const std::string& smallFileShp, long long vertices, int rounds) {
    std::printf("\nTime per point: one shape of %d points with the limits lifted (--no-limits)\n", kLargeShapePoints);
    std::printf(
        "against the 64-vertex file (%lld vertices). Whole conversion (3 decimals) and its read\n"
        "loop through the same file layer; a 32 MB record costs shapelib fresh memory (page\n"
        "faults) that small records do not. Then the finder alone: the points already on the\n"
        "grid, fed with AddPoint and scanned with FindCenter, as the run does\n",
        vertices);

    std::string fixedError = "(none)";
    // A RunError is an expected outcome here and its text is printed at the end; "(none)" remains
    // if the run goes through. Every later conversion of the large file has the limits lifted, so
    // the table read back at the end comes from one of those.
    try {
        CountingUi ui;
        MakeCenterTable(largeShp, ui, RunLimits::Fixed);
    } catch (const RunError& e) {
        fixedError = e.what();
    }
    // Unmeasured first pass, as for the other figures: it also grows the
    // lifted point list to the large shape, as the first such shape of a run does.
    SecondsToConvert(largeShp, RunLimits::Lifted);
    const GridPaths largeGrid = LoadGridPaths(largeShp);
    const GridPaths smallGrid = LoadGridPaths(smallFileShp);

    auto secondsToRead = [](const std::string& shp) {
        const auto t0 = std::chrono::steady_clock::now();
        ReadEveryShape(shp, Reader::Conversion);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> largeRead, large, largeFinder, smallRead, smallFixed, smallLifted, smallFinderFixed,
        smallFinderLifted;
    // Shared by the three finder jobs over all rounds, so a shape that fails in each of them
    // counts three times a round.
    long long middleLineFailures = 0;
    for (int r = 0; r < rounds; ++r) {
        const std::function<void()> jobs[] = {
            [&] { largeRead.push_back(secondsToRead(largeShp)); },
            [&] { large.push_back(SecondsToConvert(largeShp, RunLimits::Lifted)); },
            [&] { largeFinder.push_back(FinderSeconds<LiftedLimits>(largeGrid, middleLineFailures)); },
            [&] { smallRead.push_back(secondsToRead(smallFileShp)); },
            [&] { smallFixed.push_back(SecondsToConvert(smallFileShp, RunLimits::Fixed)); },
            [&] { smallLifted.push_back(SecondsToConvert(smallFileShp, RunLimits::Lifted)); },
            [&] { smallFinderFixed.push_back(FinderSeconds<FixedLimits>(smallGrid, middleLineFailures)); },
            [&] { smallFinderLifted.push_back(FinderSeconds<LiftedLimits>(smallGrid, middleLineFailures)); },
        };
        constexpr int kJobs = sizeof jobs / sizeof jobs[0];
        // Each round starts one job later: round 0 runs jobs 0 to 7, round 1 runs 1 to 7 and then
        // 0. No job is thus tied to the same place in the order.
        for (int j = 0; j < kJobs; ++j) jobs[(r + j) % kJobs]();
    }
    // Turns seconds for a whole file into nanoseconds per point. For 2000000 points the factor is
    // 500, so a median of 0.1 s prints as 50 ns.
    const double perLarge = 1e9 / kLargeShapePoints, perSmall = 1e9 / static_cast<double>(vertices);
    const double largeFinderNs = Median(largeFinder) * perLarge, smallFinderNs = Median(smallFinderFixed) * perSmall;
    std::printf("  ns per point (wall, median of %d)    read   conversion   finder\n", rounds);
    std::printf("  %d-point shape, --no-limits   %7.2f   %10.2f   %6.2f\n", kLargeShapePoints,
                Median(largeRead) * perLarge, Median(large) * perLarge, largeFinderNs);
    std::printf("  64-vertex file, default          %7.2f   %10.2f   %6.2f\n", Median(smallRead) * perSmall,
                Median(smallFixed) * perSmall, smallFinderNs);
    // The read loop takes no limits, so the same read figure serves both rows of the 64-vertex
    // file.
    std::printf("  64-vertex file, --no-limits      %7.2f   %10.2f   %6.2f\n", Median(smallRead) * perSmall,
                Median(smallLifted) * perSmall, Median(smallFinderLifted) * perSmall);
    // A ratio near 1 means a point costs the same in either shape size; 4.0 ns against 3.2 ns
    // would print 1.250.
    std::printf("  ratio large shape/64-vertex file (default), the finder per point: %.3f\n",
                largeFinderNs / smallFinderNs);
    // Trailing line ends are dropped first so that the text after the last '\n' is the last row.
    // With no '\n' left, rfind gives npos, npos + 1 wraps to 0, and the whole text is printed.
    std::string table = TableOf(largeShp);
    while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
    std::printf(
        "  checks: the default run stops with %s; the lifted table ends \"%s\";\n"
        "  %lld timed shapes without a point on their middle line\n",
        fixedError.c_str(), table.substr(table.rfind('\n') + 1).c_str(), middleLineFailures);
}

}  // namespace kernmark::bench
