#include "LabelTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "GeosPeer.h"
#include "GridRings.h"
#include "PolylabelPeer.h"
#include "Timing.h"
#include "Workloads.h"
#include "geometry/EdgeTree.h"
#include "geometry/LabelFinder.h"
#include "geometry/PoleSearch.h"
#include "geometry/RegionPieces.h"

namespace kernmark::bench {

namespace {

// Labels every shape; each shape's clearance in grid units (0 without a point).
std::vector<double> LabelEveryShape(const GridRings& g, LabelFinder& finder) {
    return SearchEveryShape(
        g, finder, [](LabelFinder& f) { return f.Find(); }, [](const LabelPoint& p) { return p.clearance; });
}

// Boxes of 3:1 on every shape, as LabelEveryShape labels them; each box's height in grid units.
std::vector<double> BoxEveryShape(const GridRings& g, LabelFinder& finder) {
    return SearchEveryShape(
        g, finder,
        [](LabelFinder& f) {
            return f.FindBox({3, 1});
        },
        [](const LabelPoint& p) { return p.boxHeight; });
}

// The box search at 3:1 against the label search, on the same shapes, in alternating turns.
void TimeBox(const std::string& name, const GridRings& grid, LabelFinder& finder, int rounds) {
    BoxEveryShape(grid, finder);  // unmeasured first pass
    std::vector<double> labelWall, boxWall;
    for (int r = 0; r < rounds; ++r) {
        const std::function<void()> jobs[] = {
            [&] { labelWall.push_back(Measure([&] { LabelEveryShape(grid, finder); }).wall); },
            [&] { boxWall.push_back(Measure([&] { BoxEveryShape(grid, finder); }).wall); },
        };
        for (int j = 0; j < 2; ++j) jobs[(r + j) % 2]();
    }
    std::printf("  median wall s: label %.3f, box 3:1 %.3f\n", Median(labelWall), Median(boxWall));
    std::printf("  %s: ratio box/label (medians): wall %.2f\n", name.c_str(), Median(boxWall) / Median(labelWall));
}

// Each shape's largest piece as polylabel is handed it (the whole shape
// where its rings cannot be placed), its rings relative to the shape's
// first vertex as ours are, at the precision of our clearance over 1024.
std::vector<PolylabelShape> LargestPieces(const GridRings& g, const std::vector<double>& tolerances) {
    std::vector<PolylabelShape> shapes;
    RingSet rings;
    EdgeTree tree;
    RegionPieces pieces;
    std::vector<char> flags;
    for (std::size_t k = 0; k < g.shapeEnds.size(); ++k) {
        LoadShape(g, k, rings);
        tree.Build(rings);
        flags.assign(static_cast<std::size_t>(rings.RingCount()), 1);
        int outer = 0;
        pieces.Find(tree);
        if (!pieces.Pieces().empty()) {
            pieces.MarkRings(0, flags);
            outer = pieces.Pieces()[0].outer;
        }
        PolylabelShape shape;
        shape.precision = tolerances[k];
        auto add = [&](int r) {
            std::vector<double>& xy = shape.rings.emplace_back();
            for (std::uint32_t i = rings.Begin(r); i < rings.End(r); ++i) {
                xy.push_back(rings.X()[i]);
                xy.push_back(rings.Y()[i]);
            }
        };
        if (rings.RingCount() > 0) add(outer);
        for (int r = 0; r < rings.RingCount(); ++r)
            if (r != outer && flags[static_cast<std::size_t>(r)]) add(r);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// polylabel against the label search's median wall time `labelWall` (s).
void TimePolylabel(const std::string& name, const std::string& shpPath, const GridRings& grid,
                   const std::vector<double>& tolerances, double labelWall, int rounds) {
    const std::string ringsPath = shpPath + ".polylabel-rings";
    if (!PreparePolylabel(LargestPieces(grid, tolerances), ringsPath)) {
        std::printf("  polylabel: not measured, not installed (make bench installs it)\n");
        return;
    }
    const std::vector<double> seconds = SecondsOfPolylabel(ringsPath, rounds);
    std::filesystem::remove(ringsPath);
    if (seconds.empty()) {
        std::printf("  polylabel: not measured, node failed\n");
        return;
    }
    const double pw = Median(seconds);
    std::printf("  polylabel (npm, under node; the largest piece alone, precision clearance/1024): median %.3f s\n",
                pw);
    std::printf("  %s: ratio polylabel/label (medians): wall %.2f\n", name.c_str(), pw / labelWall);
}

}  // namespace

void TimeLabel(const std::string& shpPath, RunLimits limits, int rounds) {
    const std::string name = std::filesystem::path(shpPath).filename().string();
    std::printf(
        "\nTime: label placement on %s against GEOS's maximum inscribed circle\n"
        "(GEOSMaximumInscribedCircle_r, tolerance 1/1024 of the label's radius); both on\n"
        "shapes read and built beforehand (our rings on the grid, GEOS's polygons)\n",
        name.c_str());
    if (!GeosAvailable()) {
        std::printf("GEOS: not measured, kernmark-bench was built without libgeos-dev\n");
        return;
    }
    const GridRings grid = LoadGridRings(shpPath);
    const GeosShapes geos(shpPath);
    LabelFinder finder;
    // Unmeasured first pass: the finder's arrays grow to the largest shape,
    // and GEOS and polylabel are asked at the tolerance a label point is
    // promised to (GEOS in the file's units, polylabel on our grid).
    const std::vector<double> clearances = LabelEveryShape(grid, finder);
    std::vector<double> gridTolerances, tolerances;
    for (const double c : clearances) {
        gridTolerances.push_back(std::max(c * PoleSearch::kPromisedTolerance, PoleSearch::kGridTolerance));
        tolerances.push_back(gridTolerances.back() / grid.scaleFactor);
    }
    const std::vector<double> geosRadii = geos.MaximumInscribedCircles(tolerances);

    std::vector<double> labelWall, labelCpu, geosWall, geosCpu;
    for (int r = 0; r < rounds; ++r) {
        Sample label, peer;
        const std::function<void()> jobs[] = {
            [&] { label = Measure([&] { LabelEveryShape(grid, finder); }); },
            [&] { peer = Measure([&] { geos.MaximumInscribedCircles(tolerances); }); },
        };
        for (int j = 0; j < 2; ++j) jobs[(r + j) % 2]();
        labelWall.push_back(label.wall);
        labelCpu.push_back(label.cpu);
        geosWall.push_back(peer.wall);
        geosCpu.push_back(peer.cpu);
    }
    const double shapes = static_cast<double>(clearances.size());
    const double lw = Median(labelWall), lc = Median(labelCpu), gw = Median(geosWall), gc = Median(geosCpu);
    std::printf("  median wall/cpu s: label %.3f / %.3f, GEOS MIC %.3f / %.3f; per shape %.2f us and %.2f us\n", lw, lc,
                gw, gc, lw / shapes * 1e6, gw / shapes * 1e6);

    // How the two circles compare: the label's radius over GEOS's, shape by shape.
    std::vector<double> q;
    for (std::size_t k = 0; k < clearances.size(); ++k)
        if (clearances[k] > 0 && geosRadii[k] > 0) q.push_back(clearances[k] / grid.scaleFactor / geosRadii[k]);
    if (!q.empty())
        std::printf("  label radius / GEOS radius over %zu shapes: median %.4f, lowest %.4f\n", q.size(), Median(q),
                    *std::min_element(q.begin(), q.end()));
    std::printf("  %s: ratio GEOS MIC/label (medians): wall %.2f\n", name.c_str(), gw / lw);
    (void)gc;
    (void)lc;
    std::printf("  %s: label %.1f ns per vertex (%zu vertices)\n", name.c_str(),
                lw / static_cast<double>(grid.x.size()) * 1e9, grid.x.size());
    TimePolylabel(name, shpPath, grid, gridTolerances, lw, rounds);
    TimeBox(name, grid, finder, rounds);

    // The whole run under each placement, the label's over the table's.
    ConvertQuietly(shpPath, Placement::Label, limits);
    std::vector<double> tableRun, labelRun;
    for (int r = 0; r < rounds; ++r) {
        const std::function<void()> jobs[] = {
            [&] { tableRun.push_back(Measure([&] { ConvertQuietly(shpPath, Placement::Table, limits); }).wall); },
            [&] { labelRun.push_back(Measure([&] { ConvertQuietly(shpPath, Placement::Label, limits); }).wall); },
        };
        for (int j = 0; j < 2; ++j) jobs[(r + j) % 2]();
    }
    std::printf("  whole run: table %.3f s, label %.3f s; ratio label/conversion (medians): wall %.2f\n",
                Median(tableRun), Median(labelRun), Median(labelRun) / Median(tableRun));
    // The table left beside the file (--keep) is the table placement's, as
    // every other figure leaves it, so that its sha256 can be compared.
    ConvertQuietly(shpPath, Placement::Table, limits);
}

}  // namespace kernmark::bench
