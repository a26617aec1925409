// The table under the label placement: its sixth column, its rows for
// polygons, lines and shapes without a point, and where its point differs
// from the table placement's; and the box placement's table.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <string>

#include "conversion/MakeCenterTable.h"
#include "testsupport/InsideOnGrid.h"
#include "testsupport/RecordingUi.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark {
namespace {

using testing::ReadFile;
using testing::RecordingUi;
using testing::Ring;
using testing::ScratchDir;
using testing::TestShape;
using testing::WriteShapeFile;

Ring Rectangle(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

const TestShape kSquare = {Rectangle(0, 0, 10, 10)};
// A large island low down and a small one whose part of the box holds the
// box's middle line: the table's point falls on the small one.
const Ring kLargeIsland = Rectangle(2, 0, 10, 3.9);
const Ring kSmallIsland = Rectangle(0, 4.1, 1, 10);
const TestShape kTwoIslands = {kSmallIsland, kLargeIsland};
// A ring that goes out and back along one line: no area anywhere.
const TestShape kNoArea = {{{0, 0}, {10, 10}, {0, 0}}};

std::string Convert(const std::string& shp, RecordingUi& ui, Placement placement) {
    MakeCenterTable(shp, ui, RunLimits::Fixed, placement);
    return ReadFile(shp.substr(0, shp.size() - 4) + ".csv");
}

TEST(LabelRows, PolygonsAndShapesWithoutAPoint) {
    ScratchDir dir;
    const std::string base = dir / "areas";
    WriteShapeFile(base, SHPT_POLYGON, {kSquare, kTwoIslands, kNoArea, {}, kSquare});
    const struct {
        int digits;
        std::string table;
        // clang-format off
    } cases[] = {
        {3, "no,X,Y,iPart,leng_a,clearance\r\n"
            "0,5.000,5.000,1,1000000000,5.000\r\n"
            "ISLANDS"
            "2,,,1,,\r\n"
            "3,,,1,,\r\n"
            "4,5.000,5.000,1,1000000000,5.000\r\n"},
        {0, "no,X,Y,iPart,leng_a,clearance\r\n"
            "0,5,5,1,1000000000,5\r\n"
            "ISLANDS"
            "2,,,1,,\r\n"
            "3,,,1,,\r\n"
            "4,5,5,1,1000000000,5\r\n"},
        {-1, "no,X,Y,iPart,leng_a,clearance\r\n"
             "0,,,1,1000000000,\r\n"
             "ISLANDS"
             "2,,,1,,\r\n"
             "3,,,1,,\r\n"
             "4,,,1,1000000000,\r\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE("digits " + std::to_string(c.digits));
        RecordingUi ui(c.digits);
        std::string table = Convert(base + ".shp", ui, Placement::Label);
        // The islands' row is judged by TheLargestPieceNotTheMiddleLine; the rest must be exactly so.
        const std::size_t before = table.find("\r\n1,");
        ASSERT_NE(before, std::string::npos);
        const std::size_t islands = before + 2;
        const std::size_t islandsEnd = table.find("\r\n", islands) + 2;
        table.replace(islands, islandsEnd - islands, "ISLANDS");
        EXPECT_EQ(table, c.table);
        EXPECT_EQ(ui.noticeShapes, (std::vector<int>{2, 3}));
        EXPECT_EQ(ui.noticeText, kNoCenterNotice);
        ASSERT_EQ(ui.rows.size(), 5u);
        EXPECT_FALSE(ui.rows[2].found);
        EXPECT_FALSE(ui.rows[3].found);
        EXPECT_DOUBLE_EQ(ui.rows[0].clearance.value_or(0), 5.0);
    }
}

// The scan line through the middle of the box finds the small island; the
// label goes on the large one, in the middle of its height.
TEST(LabelRows, TheLargestPieceNotTheMiddleLine) {
    ScratchDir dir;
    const std::string base = dir / "islands";
    WriteShapeFile(base, SHPT_POLYGON, {kTwoIslands});
    const double factor = 1e8;

    RecordingUi table;
    Convert(base + ".shp", table, Placement::Table);
    ASSERT_EQ(table.rows.size(), 1u);
    const double tableX = table.rows[0].grid->x / factor, tableY = table.rows[0].grid->y / factor;
    EXPECT_TRUE(testing::InsideOnGrid({kSmallIsland}, factor, tableX, tableY));

    RecordingUi label;
    const std::string text = Convert(base + ".shp", label, Placement::Label);
    ASSERT_EQ(label.rows.size(), 1u);
    const ShapeRow& row = label.rows[0];
    EXPECT_TRUE(row.found);
    EXPECT_TRUE(testing::InsideOnGrid({kLargeIsland}, factor, row.grid->x / factor, row.grid->y / factor));
    EXPECT_NEAR(row.clearance.value_or(0), 1.95, 1.95 / 1000);
    EXPECT_NEAR(row.grid->y / factor, 1.95, 1.95 / 1000);
    // The stretch through the point spans the island from side to side, and
    // of the points along the island's middle line, the middle one is taken.
    EXPECT_EQ(row.spanWidth, 800000000);
    EXPECT_EQ(text, "no,X,Y,iPart,leng_a,clearance\r\n0,6.000,1.950,2,800000000,1.950\r\n");
}

std::string ConvertBoxes(const std::string& shp, RecordingUi& ui, BoxShapes boxes) {
    RunSettings settings{RunLimits::Fixed, Placement::Box};
    settings.boxes = std::move(boxes);
    MakeCenterTable(shp, ui, settings);
    return ReadFile(shp.substr(0, shp.size() - 4) + ".csv");
}

TEST(BoxRows, TheBoxsSidesAndRowsWithoutABox) {
    // A 12 by 2 strip holds a 3:1 box 6 by 2 and a 1:1 box 2 by 2; a shape
    // without area, a row without a text and every line get only no and
    // iPart, with the notice.
    ScratchDir dir;
    const std::string base = dir / "strips";
    WriteShapeFile(base, SHPT_POLYGON, {{Rectangle(0, 0, 12, 2)}, kNoArea, {Rectangle(0, 0, 12, 2)}});
    RecordingUi ui;
    const std::string table = ConvertBoxes(base + ".shp", ui,
                                           BoxShapes({LabelBox{3, 1}, LabelBox{3, 1}, std::nullopt}));
    ASSERT_EQ(ui.rows.size(), 3u);
    EXPECT_NEAR(ui.rows[0].boxWidth.value_or(0), 6, 6.0 / 1024);
    EXPECT_NEAR(ui.rows[0].boxHeight.value_or(0), 2, 2.0 / 1024);
    EXPECT_NEAR(ui.rows[0].grid->y / 1e8, 1, 1e-3);
    EXPECT_EQ(table.substr(0, table.find("\r\n") + 2), "no,X,Y,iPart,leng_a,box_w,box_h\r\n");
    EXPECT_NE(table.find(",6.000,2.000\r\n1,,,1,,,\r\n2,,,1,,,\r\n"), std::string::npos) << table;
    EXPECT_EQ(ui.noticeShapes, (std::vector<int>{1, 2}));

    const std::string lines = dir / "lines";
    WriteShapeFile(lines, SHPT_ARC, {{{{0, 0}, {4, 0}}}});
    RecordingUi lineUi;
    EXPECT_EQ(ConvertBoxes(lines + ".shp", lineUi, BoxShapes()), "no,X,Y,iPart,leng_a,box_w,box_h\r\n0,,,1,,,\r\n");
    EXPECT_EQ(lineUi.noticeShapes, std::vector<int>{0});

    RecordingUi square;
    ConvertBoxes(base + ".shp", square, BoxShapes(LabelBox{1, 1}));
    EXPECT_NEAR(square.rows[0].boxWidth.value_or(0), 2, 2.0 / 1024);
    EXPECT_NEAR(square.rows[0].boxHeight.value_or(0), 2, 2.0 / 1024);
}

TEST(LabelRows, LinesGetTheMiddleOfTheirLongestPart) {
    ScratchDir dir;
    const std::string base = dir / "lines";
    const TestShape twoParts = {{{0, 0}, {1, 0}}, {{0, 0}, {4, 0}, {4, 3}}};  // lengths 1 and 7
    const TestShape oneVertex = {{{2, 2}}};
    const TestShape repeats = {{{6, 1}, {6, 1}, {6, 1}}};
    WriteShapeFile(base, SHPT_ARC, {twoParts, oneVertex, repeats, {}});
    testing::PatchHeaderBounds(base, {0, 0, 10, 10});
    RecordingUi ui;
    EXPECT_EQ(Convert(base + ".shp", ui, Placement::Label),
              "no,X,Y,iPart,leng_a,clearance\r\n"
              "0,3.500,0.000,2,0,\r\n"
              "1,2.000,2.000,1,0,\r\n"
              "2,6.000,1.000,1,0,\r\n"
              "3,,,1,,\r\n");
    EXPECT_EQ(ui.noticeShapes, std::vector<int>{3});
    ASSERT_EQ(ui.rows.size(), 4u);
    ASSERT_TRUE(ui.rows[0].map);
    EXPECT_EQ(ui.rows[0].map->x, 3.5);
    EXPECT_EQ(ui.rows[0].map->y, 0.0);
}

}  // namespace
}  // namespace kernmark
