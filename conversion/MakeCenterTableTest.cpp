#include "conversion/MakeCenterTable.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <limits>

#include "conversion/FeedShape.h"
#include "conversion/StandardOutput.h"
#include "geometry/Finder.h"
#include "input/ShapelibView.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/RecordingUi.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark {
namespace {

using testing::HeaderBounds;
using testing::ReadFile;
using testing::RecordingUi;
using testing::Ring;
using testing::ScratchDir;
using testing::Square;
using testing::TestShape;
using testing::Vertex;
using testing::WriteShapeFile;

const std::string kHeader = "no,X,Y,iPart,leng_a\r\n";

// The path the run walks for the first shape of a file: the shape read back
// and fed as the run feeds it, on the grid of `scaleFactor`.
std::vector<std::pair<double, double>> PathOfFirstShape(const std::string& shp, double scaleFactor) {
    SHPHandle h = SHPOpen(shp.c_str(), "rb");
    SHPObject* shape = h ? SHPReadObject(h, 0) : nullptr;
    std::vector<std::pair<double, double>> path;
    if (shape) {
        Finder finder;
        PartRanges parts;
        parts.Find(ViewOf(*shape));
        FeedShape(finder, ViewOf(*shape), parts, scaleFactor);
        for (int i = 1; i <= finder.Points().count; ++i)
            path.emplace_back(finder.Points().x[i] / scaleFactor, finder.Points().y[i] / scaleFactor);
        SHPDestroyObject(shape);
    }
    if (h) SHPClose(h);
    return path;
}

// Runs the conversion on shapes written to a fresh file; returns the table.
struct ConversionRun {
    ScratchDir dir;
    RecordingUi ui;
    std::string base = dir / "areas";

    explicit ConversionRun(int digits = 3) : ui(digits) {}
    ConversionRun& Write(int type, const std::vector<TestShape>& shapes) {
        WriteShapeFile(base, type, shapes);
        return *this;
    }
    std::string Convert() {
        MakeCenterTable(base + ".shp", ui);
        return ReadFile(base + ".csv");
    }
};

TEST(MakeCenterTable, SingleRingPolygon) {
    ConversionRun run;
    EXPECT_EQ(run.Write(SHPT_POLYGON, {{Square(0, 0, 10, 10)}}).Convert(), kHeader + "0,5.000,5.000,1,1000000000\r\n");
    EXPECT_EQ(run.ui.captions, std::vector<std::string>{"ゲタ100000000"});
    EXPECT_EQ(PathOfFirstShape(run.base + ".shp", 1e8).size(), 5u);
    EXPECT_TRUE(run.ui.noticeShapes.empty());
}

// A caller that keeps the points gets each row as the table has it, with
// the grid point, and whether it is an inside point at all.
TEST(MakeCenterTable, EachRowIsHandedOnAfterItIsWritten) {
    ConversionRun run;
    const std::string table = run.Write(SHPT_POLYGON, {{Square(0, 0, 10, 10)}, {}, {Square(2, 2, 4, 4)}}).Convert();
    EXPECT_EQ(table, kHeader +
                         "0,5.000,5.000,1,1000000000\r\n1,5.000,5.000,1,1000000000\r\n"
                         "2,3.000,3.000,1,200000000\r\n");
    ASSERT_EQ(run.ui.rows.size(), 3u);
    const struct {
        bool found;
        std::int32_t x, y;
        std::int64_t span;
    } want[] = {{true, 500000000, 500000000, 1000000000},
                {false, 500000000, 500000000, 1000000000},
                {true, 300000000, 300000000, 200000000}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run.ui.rows[k].number, k);
        EXPECT_EQ(run.ui.rows[k].found, want[k].found);
        ASSERT_TRUE(run.ui.rows[k].grid);
        EXPECT_EQ(run.ui.rows[k].grid->x, want[k].x);
        EXPECT_EQ(run.ui.rows[k].grid->y, want[k].y);
        EXPECT_EQ(run.ui.rows[k].parts, 1);
        EXPECT_EQ(run.ui.rows[k].spanWidth, want[k].span);
        EXPECT_EQ(run.ui.rowScaleFactors[k], 1e8);
    }
}

TEST(MakeCenterTable, PartsAreStitchedIntoOnePath) {
    ConversionRun run;
    run.Write(SHPT_POLYGON, {{{{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 2}}}});
    // Bounds of 1e9 make the factor 1, so the point list holds the coordinates as written.
    testing::PatchHeaderBounds(run.base, {0, 0, 1e9, 1e9});
    const std::string table = run.Convert();
    EXPECT_EQ(run.ui.captions, std::vector<std::string>{"ゲタ1"});
    const std::vector<std::pair<double, double>> want = {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {2, 2},
                                                         {4, 2}, {4, 4},  {2, 2},   {0, 0}, {0, 0}};
    EXPECT_EQ(PathOfFirstShape(run.base + ".shp", 1), want);
    // The middle line y = 5 meets the outer triangle at x = 5 and x = 10.
    EXPECT_EQ(table, kHeader + "0,7.000,5.000,2,5\r\n");
}

TEST(MakeCenterTable, LaterPartsReturnToTheFirstVertexOnlyWhenTheyClose) {
    // Coordinates up to 120 give the factor 10000000; points are listed in
    // map units. The connecting edges (0,0)-(100,50) cross every line twice
    // in equal pairs; a return at the wrong vertex would walk one of them
    // once only and leave a wedge at sea for the scan to pick.
    const Ring square = Square(0, 0, 10, 10);
    const struct {
        const char* name;
        int type;
        TestShape shape;
        std::vector<std::pair<double, double>> path;  // after the five points of the square
        std::string row;
    } cases[] = {
        {"a part starting where the previous one started",
         SHPT_POLYGON,
         {square, {{100, 50}, {110, 50}, {110, 60}, {100, 50}}, {{100, 50}, {100, 40}, {110, 40}, {100, 50}}},
         {{100, 50},
          {110, 50},
          {110, 60},
          {100, 50},
          {0, 0},
          {100, 50},
          {100, 40},
          {110, 40},
          {100, 50},
          {0, 0},
          {0, 0}},
         "0,102.500,45.000,3,50000000\r\n"},
        {"a part passing through its own start",
         SHPT_POLYGON,
         {square, {{100, 50}, {110, 40}, {120, 50}, {100, 50}, {110, 60}, {90, 55}, {100, 50}}},
         {{100, 50}, {110, 40}, {120, 50}, {100, 50}, {110, 60}, {90, 55}, {100, 50}, {0, 0}, {0, 0}},
         "0,110.000,45.000,2,100000000\r\n"},
        {"a part closing twice on its start",
         SHPT_POLYGON,
         {square, {{100, 50}, {110, 40}, {110, 60}, {100, 50}, {100, 50}}},
         {{100, 50}, {110, 40}, {110, 60}, {100, 50}, {100, 50}, {0, 0}, {0, 0}},
         "0,107.500,45.000,2,50000000\r\n"},
        {"a polyline whose later part does not close",
         SHPT_ARC,
         {square, {{20, 0}, {30, 10}, {20, 0}, {40, 5}}},
         {{20, 0}, {30, 10}, {20, 0}, {40, 5}, {0, 0}},
         "0,5.000,5.000,2,100000000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionRun run;
        const std::string table = run.Write(c.type, {c.shape}).Convert();
        EXPECT_EQ(run.ui.captions, std::vector<std::string>{"ゲタ10000000"});
        std::vector<std::pair<double, double>> want;
        for (const Vertex& v : square) want.emplace_back(v.x, v.y);
        want.insert(want.end(), c.path.begin(), c.path.end());
        EXPECT_EQ(PathOfFirstShape(run.base + ".shp", 1e7), want);
        EXPECT_EQ(table, kHeader + c.row);
        EXPECT_TRUE(run.ui.noticeShapes.empty());
    }
}

TEST(MakeCenterTable, RowsOfTypicalShapes) {
    // 0..100 in both axes: factor 10000000.
    const TestShape withHole = {Square(0, 0, 100, 100), {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
    const TestShape twoHoles = {Square(0, 0, 100, 100),
                                {{10, 40}, {30, 40}, {30, 60}, {10, 60}, {10, 40}},
                                {{70, 40}, {90, 40}, {90, 60}, {70, 60}, {70, 40}}};
    const TestShape uShape = {
        {{0, 0}, {0, 100}, {30, 100}, {30, 30}, {70, 30}, {70, 100}, {100, 100}, {100, 0}, {0, 0}}};
    const TestShape flat = {{{0, 50}, {100, 50}, {30, 50}, {0, 50}}};  // no line finds a span
    ConversionRun run;
    const std::string table =
        run.Write(SHPT_POLYGON, {{Square(0, 0, 100, 100)}, withHole, twoHoles, uShape, flat, {}}).Convert();
    EXPECT_EQ(table, kHeader +
                         "0,50.000,50.000,1,1000000000\r\n"
                         "1,20.000,50.000,2,400000000\r\n"  // the hole splits the middle line; left wins
                         "2,50.000,50.000,3,400000000\r\n"
                         "3,15.000,50.000,1,300000000\r\n"
                         // Every line fails: the 0.001 line's start point is kept.
                         "4,0.100,50.000,1,-1\r\n"
                         // A null shape: no attempt, the previous shape's values stay.
                         "5,0.100,50.000,1,-1\r\n");
    EXPECT_EQ(run.ui.noticeShapes, (std::vector<int>{4, 5}));
    EXPECT_EQ(run.ui.noticeText, kNoCenterNotice);
}

TEST(MakeCenterTable, RetriesOtherLinesWhenTheMiddleFails) {
    // A bow tie: the middle line meets only the waist, twice at the same x,
    // which makes a span of width 0; the ladder moves on to 0.75.
    const TestShape bowTie = {{{0, 0}, {100, 0}, {50, 50}, {100, 100}, {0, 100}, {50, 50}, {0, 0}}};
    // A run along the middle line counts once, at its first vertex in walk
    // order, so this T's crossings are 0 and 60.
    const TestShape tee = {{{0, 0}, {0, 50}, {40, 50}, {40, 100}, {60, 100}, {60, 50}, {100, 50}, {100, 0}, {0, 0}}};
    ConversionRun run;
    EXPECT_EQ(run.Write(SHPT_POLYGON, {bowTie, tee}).Convert(),
              kHeader + "0,50.000,75.000,1,500000000\r\n1,30.000,50.000,1,600000000\r\n");
    EXPECT_TRUE(run.ui.noticeShapes.empty());
}

TEST(MakeCenterTable, PolylinesAreScannedAsOpenPaths) {
    const TestShape vee = {{{0, 100}, {50, 0}, {100, 100}}};
    const TestShape zigzag = {{{0, 0}, {100, 100}, {0, 100}}};  // one crossing on every line
    ConversionRun run;
    EXPECT_EQ(run.Write(SHPT_ARC, {vee, zigzag}).Convert(),
              kHeader + "0,50.000,50.000,1,500000000\r\n1,0.100,0.100,1,-1\r\n");
    EXPECT_EQ(run.ui.noticeShapes, std::vector<int>{1});
}

TEST(MakeCenterTable, DigitsSettingShapesTheCoordinates) {
    const struct {
        int digits;
        const char* row;
    } cases[] = {
        {0, "0,140,36,1,1000000\r\n"},  // 139.5 -> 140 (ties to even), 35.5 -> 36
        {1, "0,139.5,35.5,1,1000000\r\n"},
        {6, "0,139.500000,35.500000,1,1000000\r\n"},
        {-1, "0,,,1,1000000\r\n"},  // no entry chosen
    };
    for (const auto& c : cases) {
        ConversionRun run(c.digits);
        EXPECT_EQ(run.Write(SHPT_POLYGON, {{Square(139.45, 35.45, 139.55, 35.55)}}).Convert(), kHeader + c.row)
            << c.digits;
    }
}

TEST(MakeCenterTable, ScaleFactorComesFromXAndYBoundsOnly) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        int type;
        HeaderBounds bounds;
    } cases[] = {
        {"M no-data marker", SHPT_POLYGONM, {122, 20, 154, 46, 0, 0, -1e38, -1e38}},
        {"M at -DBL_MAX", SHPT_POLYGONM, {122, 20, 154, 46, 0, 0, -1.7976931348623157e308, 0}},
        {"garbage Z", SHPT_POLYGONZ, {122, 20, 154, 46, 3.75e72, -1.6e82, 0, 0}},
        {"NaN in Z", SHPT_POLYGONZ, {122, 20, 154, 46, kNaN, kNaN, kNaN, kNaN}},
        {"elevation range", SHPT_POLYGONZ, {122, 20, 154, 46, 0, 3776, 0, 0}},
        {"infinite M", SHPT_POLYGONM, {122, 20, 154, 46, 0, 0, -HUGE_VAL, HUGE_VAL}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionRun run;
        run.Write(c.type, {{Square(139.7, 35.6, 139.8, 35.7)}});
        testing::PatchHeaderBounds(run.base, c.bounds);
        EXPECT_EQ(run.Convert(), kHeader + "0,139.750,35.650,1,1000000\r\n");
        EXPECT_EQ(run.ui.captions, std::vector<std::string>{"ゲタ10000000"});
    }
}

TEST(MakeCenterTable, EachRunStartsFromZero) {
    ConversionRun first;
    first.Write(SHPT_POLYGON, {{Square(1, 1, 9, 9)}}).Convert();
    ConversionRun second;
    second.Write(SHPT_POLYGON, {{}, {Square(1, 1, 9, 9)}});
    testing::PatchHeaderBounds(second.base, {0, 0, 10, 10});
    EXPECT_EQ(second.Convert(), kHeader + "0,0.000,0.000,1,0\r\n1,5.000,5.000,1,800000000\r\n");
}

TEST(MakeCenterTable, VertexOutsideTheHeaderBoundsCannotWrap) {
    ConversionRun run;
    run.Write(SHPT_POLYGON, {{Square(0, 0, 10, 10)}, {Square(0, 0, 100, 100)}});
    testing::PatchHeaderBounds(run.base, {0, 0, 10, 10});  // factor 1e8: 100 scales past 32 bits
    EXPECT_EQ(testing::ErrorOf([&] { run.Convert(); }), "範囲チェックエラー");
    EXPECT_FALSE(testing::FileExists(run.base + ".csv"));
}

TEST(MakeCenterTable, UnopenableFileWritesItsLineAndLeavesTheTableAlone) {
    ScratchDir dir;
    const std::string shp = dir / "none.shp";
    testing::WriteFile(dir / "none.csv", "keep me");
    RecordingUi ui;
    ::testing::internal::CaptureStdout();
    int status = 0;
    try {
        MakeCenterTable(shp, ui);
    } catch (const FatalInputExit& e) {
        status = e.status();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "..cannot open " + shp + "\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadFile(dir / "none.csv"), "keep me");
}

// shapelib swaps any extension for .shp: a GeoPackage's path given to the
// shapefile reader would convert the shapefile of that name beside it.
TEST(MakeCenterTable, APathForGdalIsNotTheShapefileBesideIt) {
    ScratchDir dir;
    WriteShapeFile(dir / "city", SHPT_POLYGON, {{Square(0, 0, 1, 1)}});
    RecordingUi ui;
    ::testing::internal::CaptureStdout();
    int status = 0;
    try {
        MakeCenterTable(dir / "city.gpkg", ui);
    } catch (const FatalInputExit& e) {
        status = e.status();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "..cannot open " + dir / "city.gpkg" + "\n");
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(testing::FileExists(dir / "city.csv"));
}

}  // namespace
}  // namespace kernmark
