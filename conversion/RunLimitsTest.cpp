// Runs with the limits lifted: the same output wherever the fixed limits
// allow the run, and a point inside the shape where they stop it.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>

#include "conversion/MakeCenterTable.h"
#include "conversion/StandardOutput.h"
#include "geometry/FinderLimits.h"
#include "geometry/RunError.h"
#include "testsupport/BothLimits.h"
#include "testsupport/InsideOnGrid.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::CompareBothLimits;
using testing::HeaderBounds;
using testing::InsideOnGrid;
using testing::Ring;
using testing::RunRecord;
using testing::ScratchDir;
using testing::TestShape;
using testing::WriteShapeFile;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kHeader = "no,X,Y,iPart,leng_a\r\n";

Ring Rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

// A closed ring of `points` points (the last repeats the first) around
// (cx, cy), its corners alternately at radius r and 0.6 r: a star whose
// middle line meets it twice.
Ring Star(int points, double cx, double cy, double r) {
    Ring ring;
    const int corners = points - 1;
    for (int i = 0; i < corners; ++i) {
        const double a = -2 * M_PI * i / corners;  // clockwise, as outer rings are stored
        const double radius = i % 2 == 0 ? r : 0.6 * r;
        ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    ring.push_back(ring.front());
    return ring;
}

struct Fixture {
    const char* name;
    int type;
    std::vector<TestShape> shapes;
    std::function<void(const std::string& base)> patch = nullptr;
};

// The shapes of the conversion's other tests and their failures, and the
// limit cases; under every decimals setting.
std::vector<Fixture> Fixtures() {
    const TestShape square = {Rectangle(0, 0, 10, 10)};
    const TestShape withHole = {Rectangle(0, 0, 100, 100), {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
    const TestShape twoHoles = {Rectangle(0, 0, 100, 100),
                                {{10, 40}, {30, 40}, {30, 60}, {10, 60}, {10, 40}},
                                {{70, 40}, {90, 40}, {90, 60}, {70, 60}, {70, 40}}};
    const TestShape uShape = {
        {{0, 0}, {0, 100}, {30, 100}, {30, 30}, {70, 30}, {70, 100}, {100, 100}, {100, 0}, {0, 0}}};
    const TestShape flat = {{{0, 50}, {100, 50}, {30, 50}, {0, 50}}};
    const TestShape bowTie = {{{0, 0}, {100, 0}, {50, 50}, {100, 100}, {0, 100}, {50, 50}, {0, 0}}};
    const TestShape tee = {{{0, 0}, {0, 50}, {40, 50}, {40, 100}, {60, 100}, {60, 50}, {100, 50}, {100, 0}, {0, 0}}};
    const TestShape stitched = {Rectangle(0, 0, 10, 10),
                                {{100, 50}, {110, 40}, {120, 50}, {100, 50}, {110, 60}, {90, 55}, {100, 50}},
                                {{100, 50}, {100, 40}, {110, 40}, {100, 50}}};
    const TestShape lonLat = {Rectangle(139.45, 35.45, 139.55, 35.55)};
    const TestShape vee = {{{0, 100}, {50, 0}, {100, 100}}};
    const TestShape zigzag = {{{0, 0}, {100, 100}, {0, 100}}};
    auto bounds = [](HeaderBounds b) { return [b](const std::string& base) { testing::PatchHeaderBounds(base, b); }; };
    // clang-format off
    return {
        {"typical shapes", SHPT_POLYGON, {square, withHole, twoHoles, uShape, flat, {}, bowTie, tee, stitched}},
        {"longitude and latitude", SHPT_POLYGON, {lonLat, {Star(65, 139.5, 35.5, 0.05)}}},
        {"polylines", SHPT_ARC, {vee, zigzag, stitched}},
        {"Z and M", SHPT_POLYGONZ, {withHole, tee}, bounds({0, 0, 100, 100, 0, 3776, -1e38, 0})},
        {"factor 1", SHPT_POLYGON, {square, stitched}, bounds({0, 0, 1e9, 1e9})},
        {"null shapes first", SHPT_POLYGON, {{}, square}, bounds({0, 0, 10, 10})},
        {"8000 points and 1000 crossings", SHPT_POLYGON, {{Star(8000, 500, 500, 400)}, {testing::Comb(500)}}},
        // Failures that are no limit: the same error and the same rows.
        {"vertex beyond the grid", SHPT_POLYGON, {square, {Rectangle(0, 0, 30, 10)}}, bounds({0, 0, 10, 10})},
        {"vertex not a number", SHPT_POLYGON, {square, {{{0, 0}, {10, 0}, {kNaN, 10}, {0, 0}}}}},
        {"bound not a number", SHPT_POLYGON, {square}, bounds({0, kNaN, 10, 10})},
        {"no shapes", SHPT_POLYGON, {}},
        {"points", SHPT_POINT, {{{{1, 2}}}}},
        {"unreadable record", SHPT_POLYGON, {square, square},
         [](const std::string& base) {
             const std::string shp = base + ".shp";
             std::string bytes = testing::ReadFile(shp);
             testing::WriteFile(shp, bytes.substr(0, bytes.size() - 20));
         }},
        // Limits: the lifted run writes the fixed run's rows first.
        {"8001 points", SHPT_POLYGON, {square, {Star(8001, 5, 5, 4)}, square}},
        {"1001 crossings", SHPT_POLYGON, {square, {testing::Comb(501)}, square}},
        {"wider than 32 bits", SHPT_POLYGON, {square, {Rectangle(-180, -10, 180, 10)}, square}},
    };
    // clang-format on
}

// Under either placement: the label run stops on the limits where the table run does.
TEST(BothLimits, SameOutputOnTheTestShapes) {
    ScratchDir dir;
    ::testing::internal::CaptureStdout();  // the fatal input lines
    int files = 0;
    for (const Fixture& f : Fixtures()) {
        const std::string base = dir / ("f" + std::to_string(files++));
        WriteShapeFile(base, f.type, f.shapes);
        if (f.patch) f.patch(base);
        for (const Placement placement : {Placement::Table, Placement::Label})
            for (int digits = -1; digits <= 6; ++digits) {
                SCOPED_TRACE(std::string(f.name) + ", digits " + std::to_string(digits) +
                             (placement == Placement::Label ? ", label" : ""));
                EXPECT_EQ(CompareBothLimits(base + ".shp", digits, placement), "");
            }
    }
    // Both runs of the file of points, under each of the 8 settings and both placements.
    std::string pointLines;
    for (int i = 0; i < 32; ++i) pointLines += "..cannot polygon data " + dir / "f11.shp\n";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), pointLines);
}

struct Row {
    std::string x, y, lengA;
};

// The rows of a table, header left out.
std::vector<Row> Rows(const std::string& table) {
    std::vector<Row> rows;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line.substr(0, line.size() - 1));  // without the CR
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() >= 5) rows.push_back({fields[1], fields[2], fields[4]});
    }
    return rows;
}

// Each shape stops the default run on a limit, after the small square before
// it; with the limits lifted the run completes and its point lies inside.
// However many threads place the shapes, a run gives the same table, the
// same notices in the same order and stops at the same shape with the same
// error: the test shapes, and a file long enough to fill the shapes in
// flight many times over, with shapes without a point and, late in it, one
// past a limit that stops the fixed run.
TEST(Jobs, EveryNumberOfThreadsGivesTheSameRun) {
    ScratchDir dir;
    ::testing::internal::CaptureStdout();  // the fatal input lines
    std::vector<Fixture> fixtures = Fixtures();
    std::vector<TestShape> many;
    for (int k = 0; k < 600; ++k) {
        const double x = k % 40;
        const double y = k / 40;
        switch (k % 7) {
            case 3: many.push_back({}); break;                                      // null
            case 5: many.push_back({{{x, y}, {x + 0.5, y + 0.5}, {x, y}}}); break;  // no area
            case 6: many.push_back({Star(5 + k % 60, x + 0.5, y + 0.5, 0.4), Rectangle(x, y, x + 1, y + 1)}); break;
            default: many.push_back({Rectangle(x, y, x + 0.2 + 0.01 * (k % 50), y + 0.9)}); break;
        }
    }
    fixtures.push_back({"600 shapes", SHPT_POLYGON, many});
    many[450] = {Star(8001, 20, 7, 5)};
    fixtures.push_back({"600 shapes, a limit at 450", SHPT_POLYGON, many});
    int files = 0;
    for (const Fixture& f : fixtures) {
        const std::string base = dir / ("j" + std::to_string(files++));
        WriteShapeFile(base, f.type, f.shapes);
        if (f.patch) f.patch(base);
        for (const Placement placement : {Placement::Table, Placement::Label})
            for (const RunLimits limits : {RunLimits::Fixed, RunLimits::Lifted}) {
                SCOPED_TRACE(std::string(f.name) + (placement == Placement::Label ? ", label" : "") +
                             (limits == RunLimits::Lifted ? ", lifted" : ""));
                const RunRecord one = testing::RecordRun(base + ".shp", 3, limits, placement, 1);
                for (const int jobs : {2, 7}) {
                    const RunRecord several = testing::RecordRun(base + ".shp", 3, limits, placement, jobs);
                    EXPECT_TRUE(several == one) << jobs << " threads:\n"
                                                << testing::Describe(several) << "\none:\n"
                                                << testing::Describe(one);
                }
            }
    }
    ::testing::internal::GetCapturedStdout();
    const RunRecord stopped = testing::RecordRun(dir / ("j" + std::to_string(files - 1) + ".shp"), 3, RunLimits::Fixed,
                                                 Placement::Label, 7);
    EXPECT_EQ(stopped.error, kRangeCheckMessage);
    EXPECT_EQ(stopped.stoppedAt, 450);
    EXPECT_EQ(stopped.rows.size(), 450u);
}

TEST(LiftedLimits, ShapesPastEachLimitGetAPointInside) {
    const TestShape square = {Rectangle(0, 0, 10, 10)};
    const struct {
        const char* name;
        TestShape shape;
        std::string fixedError;
        std::string caption;
        std::string lengA;  // empty: any positive width
        // clang-format off
    } cases[] = {
        {"8001 points", {Star(8001, 500, 500, 400)}, kRangeCheckMessage, "ゲタ1000000", ""},
        {"1001 crossings", {testing::Comb(501)}, kRangeCheckMessage, "ゲタ1000000", "1000000"},
        // Two parts either side of the map, as a country across the
        // antimeridian: a box 3e9 units wide whose spans are narrow.
        {"300 degrees wide at factor 10^7", {Rectangle(-150, -10, -140, 10), Rectangle(140, -10, 150, 10)},
         kIntegerOverflowMessage, "ゲタ10000000", "100000000"},
        {"a span wider than 2^31", {Rectangle(-1500, 0, 1500, 10)}, kIntegerOverflowMessage, "ゲタ1000000",
         "3000000000"},
        {"taller than 2^31", {Rectangle(0, -1500, 10, 1500)}, kIntegerOverflowMessage, "ゲタ1000000", "10000000"},
    };
    // clang-format on
    for (const auto& c : cases)
        for (const Placement placement : {Placement::Table, Placement::Label}) {
            SCOPED_TRACE(std::string(c.name) + (placement == Placement::Label ? ", label" : ""));
            ScratchDir dir;
            const std::string base = dir / "areas";
            WriteShapeFile(base, SHPT_POLYGON, {square, c.shape});

            const RunRecord fixed = testing::RecordRun(base + ".shp", 6, RunLimits::Fixed, placement);
            EXPECT_EQ(fixed.error, c.fixedError);
            EXPECT_EQ(fixed.stoppedAt, 1);
            EXPECT_FALSE(fixed.tableExists);
            EXPECT_EQ(fixed.rows.size(), 1u);

            const RunRecord lifted = testing::RecordRun(base + ".shp", 6, RunLimits::Lifted, placement);
            EXPECT_EQ(lifted.error, "");
            EXPECT_TRUE(lifted.noticeShapes.empty());
            ASSERT_EQ(lifted.captions, std::vector<std::string>{c.caption});
            EXPECT_EQ(lifted.rows.front(), fixed.rows.front());
            const std::vector<Row> rows = Rows(lifted.table);
            ASSERT_EQ(rows.size(), 2u);
            const double factor = std::strtod(c.caption.c_str() + std::string("ゲタ").size(), nullptr);
            EXPECT_TRUE(InsideOnGrid(c.shape, factor, std::strtod(rows[1].x.c_str(), nullptr),
                                     std::strtod(rows[1].y.c_str(), nullptr)))
                << rows[1].x << "," << rows[1].y;
            // The label's stretch runs through its own point, not the table's line.
            if (c.lengA.empty() || placement == Placement::Label)
                EXPECT_GT(std::strtoll(rows[1].lengA.c_str(), nullptr, 10), 0);
            else
                EXPECT_EQ(rows[1].lengA, c.lengA);
        }
}

// The even-odd judge of ShapesPastEachLimitGetAPointInside must itself be right.
TEST(InsideOnGrid, EvenOddOverAllRings) {
    const TestShape withHole = {Rectangle(0, 0, 10, 10), Rectangle(4, 4, 6, 6)};
    const TestShape diamond = {{{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}}};
    const struct {
        const TestShape& shape;
        double x, y;
        bool inside;
        // clang-format off
    } cases[] = {
        {withHole, 2, 5, true},    {withHole, 5, 5, false},  // in the hole
        {withHole, 11, 5, false},  {withHole, 0, 5, false},  // outside; on the edge
        {withHole, 4, 5, false},                             // on the hole's edge
        {diamond, 5, 5, true},     {diamond, 1, 5, true},    // the ray passes through the vertex (10,5)
        {diamond, 9, 1, false},    {diamond, 5, 0, false},   // beside; on a vertex
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(InsideOnGrid(c.shape, 1000, c.x, c.y), c.inside) << c.x << "," << c.y;
}

}  // namespace
}  // namespace kernmark
