// kernmark-bench: how much the conversion costs on top of merely reading the
// shapefile, and whether its memory grows with the number of shapes.
//
//   kernmark-bench [--shapes N] [--small N] [--rounds R] [--pairs P] [--keep DIR]
//                  [--label-file FILE.shp]... [--label-only]
//
// Writes a synthetic polygon file of N shapes (default 100000) and a second
// one of its first `--small` shapes (default 10000, fewer than N) into a
// private temporary folder, or into DIR with --keep, where the files and the
// tables stay. Times are the median of R rounds (default 5) in which the
// read-only baseline and the conversion alternate, each round starting with
// the other one, so that a burst of load from elsewhere hits both alike.
// Then GEOS's point on surface over the same shapes, and kernmark-cli against
// a plain shapelib read loop as whole processes, P pairs (default 15). Last,
// the picture kernmark-cli --picture png draws of the same file. Each
// --label-file is timed under the label placement as well, at the end
// (without the limits); --label-only leaves out every figure but the label
// placement's.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GeosPeer.h"
#include "JobsTime.h"
#include "LabelTime.h"
#include "CountryLikeFile.h"
#include "LargeShape.h"
#include "PeakMemory.h"
#include "PictureTime.h"
#include "SourceTime.h"
#include "SyntheticShapeFile.h"
#include "Timing.h"
#include "WholeProcess.h"
#include "Workloads.h"
#include "conversion/AvailableCores.h"

namespace {

using namespace kernmark::bench;
namespace fs = std::filesystem;

// Passed to every generator, so that repeated runs measure the same shapes.
constexpr std::uint64_t kSeed = 20261215;
// The most wall time the conversion may take as a multiple of the baseline read: with a baseline
// of 2.0 s, up to 2.5 s meets it. The whole-process comparison is given the same goal.
constexpr double kRatioGoal = 1.25;
// The conversion's own work over reading the file the same way: no faster or
// slower reader moves this one.
constexpr double kReaderRatioGoal = 2.0;

// The defaults pass the checks at the end of ParseOptions, so a run without arguments is valid.
struct Options {
    int shapes = 100000;
    int smallShapes = 10000;
    int rounds = 5;
    int pairs = 15;
    std::string keepDir;
    std::vector<std::string> labelFiles;
    bool labelOnly = false;
};

std::string LoadAverage() {
    double load[3] = {0, 0, 0};
    // getloadavg returns how many samples it filled in, or -1; with fewer than three the line
    // would print zeros as if they had been measured.
    if (::getloadavg(load, 3) != 3) return "unknown";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return buf;
}

// Counts newline bytes, so a last line without one is left out, and a file that cannot be opened
// gives 0.
long CountLines(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::count(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>(), '\n');
}

// Megabytes of 10^6 bytes. Throws when the file does not exist.
double MegaBytes(const std::string& path) { return static_cast<double>(fs::file_size(path)) / 1e6; }

// Returns false for anything main should answer with the usage text. A repeated option overrides
// the earlier value, except --label-file, which adds to the list.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--label-only") {
            o.labelOnly = true;
            continue;
        }
        // Every option other than --label-only takes the next argument as its value, so one at the
        // very end is an error.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (arg == "--shapes")
            o.shapes = std::atoi(value);
        else if (arg == "--small")
            o.smallShapes = std::atoi(value);
        else if (arg == "--rounds")
            o.rounds = std::atoi(value);
        else if (arg == "--pairs")
            o.pairs = std::atoi(value);
        else if (arg == "--keep")
            o.keepDir = value;
        else if (arg == "--label-file")
            o.labelFiles.emplace_back(value);
        else
            return false;
    }
    // atoi gives 0 for text that is no number, and these checks then reject it. `shapes` must be
    // strictly larger than `smallShapes` because MeasureMemory divides by their difference.
    return o.smallShapes > 0 && o.shapes > o.smallShapes && o.rounds > 0 && o.pairs > 0;
}

// The folder for the files: the caller's with --keep, else a private one
// that is removed at the end.
class WorkDir {
public:
    // With a folder given, it is created if need be and owned_ stays false, so the destructor
    // leaves it and its files alone.
    explicit WorkDir(const std::string& keep) {
        if (!keep.empty()) {
            fs::create_directories(keep);
            path_ = keep;
            return;
        }
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in place, so the pattern has
        // to be a writable string and holds the real path afterwards.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kernmark-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        // Set only once the folder exists, since it is what lets the destructor delete the whole
        // tree.
        owned_ = true;
    }
    ~WorkDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        if (owned_) fs::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool owned_ = false;
};

// Times three jobs per round over one file: shapelib's plain read, the same loop through the
// conversion's reader, and the conversion itself. The first ratio is the cost a user sees over
// reading; the second takes the reader's speed out of it. `shp` must end in a four-character
// extension, since the table's path is derived by cutting it off.
void TimeConversion(const std::string& shp, int shapes, int rounds) {
    std::printf("\nTime: conversion (MakeCenterTable, 3 decimals) against two read loops\n");
    std::printf("(open, SHPReadObject + SHPDestroyObject for every shape, SHPClose):\n");
    std::printf("  baseline: SHPOpen, shapelib's own stdio file layer\n");
    std::printf("  reader:   the buffered file layer the conversion reads through\n");

    // Unmeasured first pass: the input is then in the page cache and the
    // table exists, as in every measured round.
    const long long vertices = ReadEveryShape(shp);
    // The outcome is kept for the checks line at the end; the measured runs discard theirs.
    const ConversionOutcome first = ConvertQuietly(shp);

    std::vector<double> baseWall, baseCpu, readWall, readCpu, convWall, convCpu;
    std::printf("  round   baseline wall/cpu s   reader wall/cpu s   conversion wall/cpu s\n");
    for (int r = 0; r < rounds; ++r) {
        Sample base, read, conv;
        // Rotate the order, so that no job always runs first or last.
        const std::function<void()> jobs[] = {
            [&] { base = Measure([&] { ReadEveryShape(shp, Reader::Shapelib); }); },
            [&] { read = Measure([&] { ReadEveryShape(shp, Reader::Conversion); }); },
            [&] { conv = Measure([&] { ConvertQuietly(shp); }); },
        };
        // Round 0 runs baseline, reader, conversion; round 1 reader, conversion, baseline; round 2
        // conversion, baseline, reader. The samples are stored by name, so the order does not
        // matter below.
        for (int j = 0; j < 3; ++j) jobs[(r + j) % 3]();
        baseWall.push_back(base.wall);
        baseCpu.push_back(base.cpu);
        readWall.push_back(read.wall);
        readCpu.push_back(read.cpu);
        convWall.push_back(conv.wall);
        convCpu.push_back(conv.cpu);
        std::printf("  %5d   %8.3f / %-8.3f   %7.3f / %-7.3f     %8.3f / %-8.3f\n", r + 1, base.wall, base.cpu,
                    read.wall, read.cpu, conv.wall, conv.cpu);
    }
    // Each column gets its own median, so the ratios below are ratios of medians and not medians
    // of the rounds' ratios. A single disturbed round hardly moves them.
    const double bw = Median(baseWall), bc = Median(baseCpu), rw = Median(readWall), rc = Median(readCpu),
                 cw = Median(convWall), cc = Median(convCpu);
    std::printf("  median  %8.3f / %-8.3f   %7.3f / %-7.3f     %8.3f / %-8.3f\n", bw, bc, rw, rc, cw, cc);
    // Seconds over the shape count, in microseconds: 0.5 s over 100000 shapes is 5 us.
    std::printf("  per shape: baseline %.2f us, reader %.2f us, conversion %.2f us (wall, median)\n", bw / shapes * 1e6,
                rw / shapes * 1e6, cw / shapes * 1e6);
    // Only the wall ratio decides the goal; the cpu ratio is printed beside it for comparison.
    std::printf("  ratio conversion/baseline (medians): wall %.3f, cpu %.3f; goal <= %.2f: %s\n", cw / bw, cc / bc,
                kRatioGoal, cw / bw <= kRatioGoal ? "met" : "NOT met");
    std::printf(
        "  ratio conversion/reader (medians):   wall %.3f, cpu %.3f  (the conversion's own work\n"
        "  over reading the same file the same way)\n",
        cw / rw, cc / rc);
    std::printf("  goal conversion/reader <= %.2f (wall): %s\n", kReaderRatioGoal,
                cw / rw <= kReaderRatioGoal ? "met" : "NOT met");

    // Swaps ".shp" for ".csv", the table the conversion leaves beside its input.
    const std::string csv = shp.substr(0, shp.size() - 4) + ".csv";
    std::printf("  checks: %lld vertices read; table %s has %ld lines (%.1f MB); %s; %d shapes without a point\n",
                vertices, fs::path(csv).filename().c_str(), CountLines(csv), MegaBytes(csv), first.caption.c_str(),
                first.failureNotices);
}

// GEOS and the conversion over the same file, alternating, `rounds` each.
void TimeGeos(const std::string& shp, int shapes, int rounds) {
    std::printf(
        "\nTime: GEOS point on surface (shapes read through the conversion's file layer, each\n"
        "built as GEOS polygons, GEOSPointOnSurface_r) against the conversion\n");
    // Has to come before the first call below, which throws in a build without GEOS.
    if (!GeosAvailable()) {
        std::printf("GEOS: not measured, kernmark-bench was built without libgeos-dev\n");
        return;
    }
    // Also supplies the count of shapes that got a point, which the timed runs throw away.
    const long long points = PointOnSurfaceOfEveryShape(shp);  // unmeasured first pass
    std::vector<double> geosWall, geosCpu, convWall, convCpu;
    for (int r = 0; r < rounds; ++r) {
        Sample geos, conv;
        const std::function<void()> jobs[] = {
            [&] { geos = Measure([&] { PointOnSurfaceOfEveryShape(shp); }); },
            [&] { conv = Measure([&] { ConvertQuietly(shp); }); },
        };
        // With two jobs the rotation simply swaps them: GEOS goes first in rounds 0, 2 and 4, the
        // conversion in rounds 1 and 3.
        for (int j = 0; j < 2; ++j) jobs[(r + j) % 2]();
        geosWall.push_back(geos.wall);
        geosCpu.push_back(geos.cpu);
        convWall.push_back(conv.wall);
        convCpu.push_back(conv.cpu);
    }
    const double gw = Median(geosWall), gc = Median(geosCpu), cw = Median(convWall), cc = Median(convCpu);
    std::printf("  median wall/cpu s: GEOS %.3f / %.3f, conversion %.3f / %.3f; %lld of %d shapes got a point\n", gw,
                gc, cw, cc, points, shapes);
    // This ratio is the other way up from TimeConversion's: above 1 means that GEOS took longer
    // than the conversion.
    std::printf("GEOS per shape %.2f us (wall, median); ratio GEOS/conversion (medians): wall %.2f, cpu %.2f\n",
                gw / shapes * 1e6, gw / cw, gc / cc);
}

// Measures the same jobs on a small and a large file, so that the fixed cost of a process cancels
// out and the growth per added shape remains. A job whose memory does not depend on the number of
// shapes shows a growth near zero.
void MeasureMemory(int smallShapes, const std::string& smallShp, int shapes, const std::string& shp) {
    std::printf("\nPeak resident memory: VmHWM of a fresh process per job, kB\n");
    std::printf(
        "  shapes    idle process   SHPOpen+SHPClose   baseline read   conversion   label run   label, %2d threads\n",
        kernmark::AvailableCores());
    // One file's peaks in kB, one field per job. The order matters, as `measure` fills the fields
    // by position.
    struct Row {
        long idle, open, read, convert, label, labelAllCores;
    };
    auto measure = [](const std::string& file) {
        // The label runs before the conversion: the table left beside the file is the conversion's.
        const long label = MeasurePeakKb("label", file);
        const long labelAllCores = MeasurePeakKb("label-all-cores", file);
        // Braced initializers are evaluated left to right, so "convert" is the last job run. The
        // label jobs could not stay ahead of it from inside this list, which is why they are taken
        // into locals first.
        return Row{MeasurePeakKb("idle", file),
                   MeasurePeakKb("open", file),
                   MeasurePeakKb("read", file),
                   MeasurePeakKb("convert", file),
                   label,
                   labelAllCores};
    };
    const Row small = measure(smallShp);
    const Row large = measure(shp);
    for (const auto& [n, r] : {std::pair{smallShapes, small}, std::pair{shapes, large}})
        std::printf("  %7d   %12ld   %16ld   %13ld   %10ld   %9ld   %17ld\n", n, r.idle, r.open, r.read, r.convert,
                    r.label, r.labelAllCores);
    // Above zero, because ParseOptions insists on more shapes than small shapes. It is a double so
    // that the division below keeps its fractions.
    const double added = shapes - smallShapes;
    // From kB to bytes per shape: a peak going from 5000 kB to 5720 kB over 90000 added shapes is
    // 720 * 1024 / 90000, about 8.2 B. Noise between two processes can make it negative.
    auto perShape = [&](long a, long b) { return (b - a) * 1024.0 / added; };
    std::printf("  growth    %9.1f B   %14.1f B   %11.1f B   %8.1f B   %7.1f B   %15.1f B  per added shape\n",
                perShape(small.idle, large.idle), perShape(small.open, large.open), perShape(small.read, large.read),
                perShape(small.convert, large.convert), perShape(small.label, large.label),
                perShape(small.labelAllCores, large.labelAllCores));
    std::printf("  label run memory growth per added shape: %.1f B with 1 thread, %.1f B with %d threads\n",
                perShape(small.label, large.label), perShape(small.labelAllCores, large.labelAllCores),
                kernmark::AvailableCores());
    // Subtracting the baseline read takes out the process itself and shapelib's index, leaving
    // what the conversion adds.
    std::printf("  conversion above the baseline read: %ld kB with %d shapes, %ld kB with %d shapes\n",
                small.convert - small.read, smallShapes, large.convert - large.read, shapes);
    std::printf(
        "  SHPOpen reads the whole .shx index and keeps each record's offset and size\n"
        "  (8 bytes per shape) until SHPClose; that growth is the library's and is\n"
        "  shared by every reader of the file. Input and table pages sit in the page\n"
        "  cache, not in the process: both files are read and written with read/write.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // The memory jobs need a fresh process each, and this is where such a child enters. It must be
    // checked before ParseOptions, which would refuse the option, and before anything is printed
    // or written by a normal run.
    if (argc == 4 && std::string(argv[1]) == kPeakChildOption) {
        try {
            return RunPeakChild(argv[2], argv[3]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kernmark-bench child: %s\n", e.what());
            return 1;
        }
    }
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: kernmark-bench [--shapes N] [--small N] [--rounds R] [--pairs P] [--keep DIR]\n"
                     "                      [--label-file FILE.shp]... [--label-only]\n");
        // 64 is the usual sysexits code for wrong usage, distinct from the 1 of a run that failed.
        return 64;
    }

    try {
        std::printf("Kernmark benchmark: %ld CPUs online, load average %s at start\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                    LoadAverage().c_str());
        // Declared inside the try block, so that an exception from any step below unwinds through
        // it and a temporary folder is removed before the message is printed.
        WorkDir dir(o.keepDir);
        // These names carry no extension: the writers take the bare name, and the timing calls
        // append ".shp".
        const std::string large = dir / ("polygons-" + std::to_string(o.shapes));
        const std::string small = dir / ("polygons-" + std::to_string(o.smallShapes));
        // Both files are written under one sample, so the time printed below covers the pair.
        const Sample written = Measure([&] {
            WriteSyntheticShapeFile(large, o.shapes, kSeed);
            WriteSyntheticShapeFile(small, o.smallShapes, kSeed);
        });
        std::printf("Input: %d polygons of %d vertices, every second one with a hole, lon 122..154, lat 20..46\n",
                    o.shapes, kVerticesPerShape);
        std::printf(
            "       %s.shp %.1f MB and a second file of the first %d shapes, %.1f MB;\n"
            "       written in %.2f s to %s%s\n",
            fs::path(large).filename().c_str(), MegaBytes(large + ".shp"), o.smallShapes, MegaBytes(small + ".shp"),
            written.wall, dir.path().c_str(), o.keepDir.empty() ? " (removed at the end)" : "");

        // --label-only skips the measurements but not the writing of the files, because the label
        // timings need them.
        if (!o.labelOnly) {
            TimeConversion(large + ".shp", o.shapes, o.rounds);
            TimeGeos(large + ".shp", o.shapes, o.rounds);
        }
        // The large file keeps the fixed run limits here; the large shape, the country-like shapes
        // and the caller's files are timed with them lifted.
        TimeLabel(large + ".shp", kernmark::RunLimits::Fixed, o.rounds);
        TimeJobs(large + ".shp", o.rounds);
        if (!o.labelOnly) {
            CompareWholeProcesses(large + ".shp", o.pairs, kRatioGoal);
            MeasureMemory(o.smallShapes, small + ".shp", o.shapes, large + ".shp");
            // Printed after the ratios and the memory figures, so that it can be set against the
            // load at the start.
            std::printf(
                "\nLoad average %s at the end (a busy machine slows both sides alike; the ratio is\n"
                "the figure to compare, the seconds are not)\n",
                LoadAverage().c_str());
        }
        const std::string largeShape = dir / "large-shape";
        WriteLargeShapeFile(largeShape, kLargeShapePoints, kSeed);
        // The cast widens before the multiplication, so that a large --shapes value cannot
        // overflow int in the vertex total.
        if (!o.labelOnly)
            TimeLargeShape(largeShape + ".shp", large + ".shp", static_cast<long long>(o.shapes) * kVerticesPerShape,
                           o.rounds);
        TimeLabel(largeShape + ".shp", kernmark::RunLimits::Lifted, o.rounds);
        const std::string countryLike = dir / "country-like";
        WriteCountryLikeFile(countryLike, kSeed);
        TimeLabel(countryLike + ".shp", kernmark::RunLimits::Lifted, o.rounds);
        if (!o.labelOnly) {
            TimePicture(large + ".shp", o.rounds, o.pairs);
            TimeGeoPackageSource(large + ".shp", o.pairs);
        }
        // The caller's files come last, so if one of them throws, the figures for the generated
        // files are already out, though the exit code is then 1.
        for (const std::string& file : o.labelFiles) TimeLabel(file, kernmark::RunLimits::Lifted, o.rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kernmark-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
