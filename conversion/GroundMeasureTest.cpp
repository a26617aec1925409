// The label placement measured on the ground: a file in longitude and
// latitude gives the points and clearances (in metres) of the same shapes
// in a conformal projection, and --measure plane the degrees of before.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <string>
#include <vector>

#include "conversion/MakeCenterTable.h"
#include "geometry/GridScaling.h"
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

constexpr double kRadius = 6371008.8;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// A transverse Mercator on the sphere of the ground measure, about
// 139°50'E (the central meridian of Japan's zone IX) and 45°N: conformal,
// and within a few kilometres of its centre true to scale to 1e-7.
constexpr double kLon0 = 139 + 50.0 / 60;
constexpr double kLat0 = 45;

struct LonLat {
    double lon, lat;
};
struct Metres {
    double x, y;
};

LonLat FromPlane(Metres p) {
    const double d = p.y / kRadius + kLat0 * kDegree;
    const double lat = std::asin(std::sin(d) / std::cosh(p.x / kRadius));
    const double lon = kLon0 * kDegree + std::atan2(std::sinh(p.x / kRadius), std::cos(d));
    return {lon / kDegree, lat / kDegree};
}

Metres ToPlane(LonLat g) {
    const double lat = g.lat * kDegree;
    const double dlon = (g.lon - kLon0) * kDegree;
    const double b = std::cos(lat) * std::sin(dlon);
    return {kRadius * std::atanh(b), kRadius * (std::atan2(std::tan(lat), std::cos(dlon)) - kLat0 * kDegree)};
}

const char* const kGeographicPrj =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
    R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";

// Shapes in metres about the projection's centre, each ring closed.
using PlaneRing = std::vector<Metres>;
struct PlaneShape {
    const char* name;
    std::vector<PlaneRing> rings;
};

PlaneRing Box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

TestShape InDegrees(const PlaneShape& s) {
    TestShape shape;
    for (const PlaneRing& r : s.rings) {
        Ring ring;
        for (const Metres& m : r) {
            const LonLat g = FromPlane(m);
            ring.push_back({g.lon, g.lat});
        }
        shape.push_back(ring);
    }
    return shape;
}

TestShape InMetres(const PlaneShape& s) {
    TestShape shape;
    for (const PlaneRing& r : s.rings) {
        Ring ring;
        for (const Metres& m : r) ring.push_back({m.x, m.y});
        shape.push_back(ring);
    }
    return shape;
}

struct LabelRun {
    std::vector<ShapeRow> rows;
    double scaleFactor = 0;
    std::vector<SizeUnit> units;
    std::string table;
};

LabelRun Label(const std::string& base, Measure measure) {
    RecordingUi ui(6);
    MakeCenterTable(base + ".shp", ui, RunSettings{RunLimits::Fixed, Placement::Label, 1, nullptr, measure});
    return {ui.rows, ui.rowScaleFactors.empty() ? 0 : ui.rowScaleFactors[0], ui.units, ReadFile(base + ".csv")};
}

// A 3 km by 1 km block (in degrees 0.038 by 0.009: a circle in degrees
// would be an ellipse on the ground), an L, a block with an off-centre
// hole, a triangle, a wedge whose widest place is away from its middle,
// and a quadrilateral of no symmetry. (A strip's best points form a
// segment, along which either measure may settle anywhere: none here.)
const std::vector<PlaneShape> kShapes = {
    {"block", {Box(-1500, -500, 1500, 500)}},
    {"L", {{{0, 0}, {0, 3000}, {1000, 3000}, {1000, 1000}, {3000, 1000}, {3000, 0}, {0, 0}}}},
    {"holed", {Box(-2000, -2000, 2000, 2000), Box(-1500, -500, 0, 1500)}},
    {"triangle", {{{-2000, -1000}, {0, 2000}, {2500, -1000}, {-2000, -1000}}}},
    {"wedge", {{{-3000, 0}, {3000, 800}, {3000, -800}, {-3000, 0}}}},
    {"quadrilateral", {{{-2000, -1500}, {-500, 2000}, {2500, 1200}, {1800, -1800}, {-2000, -1500}}}},
};

TEST(GroundMeasure, LongitudeAndLatitudeAgreeWithTheSameShapesProjected) {
    ScratchDir dir;
    std::vector<TestShape> degrees, metres;
    for (const PlaneShape& s : kShapes) {
        degrees.push_back(InDegrees(s));
        metres.push_back(InMetres(s));
    }
    WriteShapeFile(dir / "lonlat", SHPT_POLYGON, degrees);
    testing::WriteFile(dir / "lonlat.prj", kGeographicPrj);
    WriteShapeFile(dir / "plane", SHPT_POLYGON, metres);

    const LabelRun ground = Label(dir / "lonlat", Measure::Ground);
    const LabelRun plane = Label(dir / "plane", Measure::Ground);
    EXPECT_EQ(ground.units, std::vector<SizeUnit>{SizeUnit::GroundMetres});
    EXPECT_EQ(plane.units, std::vector<SizeUnit>{SizeUnit::FileUnits});
    ASSERT_EQ(ground.rows.size(), kShapes.size());
    ASSERT_EQ(plane.rows.size(), kShapes.size());
    for (std::size_t k = 0; k < kShapes.size(); ++k) {
        SCOPED_TRACE(kShapes[k].name);
        const ShapeRow& g = ground.rows[k];
        const ShapeRow& p = plane.rows[k];
        ASSERT_TRUE(g.grid && g.clearance && p.grid && p.clearance);
        const Metres at = ToPlane(
            {UnscaledCoordinate(g.grid->x, ground.scaleFactor), UnscaledCoordinate(g.grid->y, ground.scaleFactor)});
        const double px = UnscaledCoordinate(p.grid->x, plane.scaleFactor);
        const double py = UnscaledCoordinate(p.grid->y, plane.scaleFactor);
        EXPECT_LE(std::hypot(at.x - px, at.y - py), *p.clearance / 100) << at.x << " " << at.y;
        EXPECT_NEAR(*g.clearance, *p.clearance, *p.clearance / 100);
    }
}

// The box's sides on the ground are metres, both of them: the same shapes
// in longitude and latitude and projected hold boxes of the same size, and
// the label's shape is kept on the ground, not in degrees.
TEST(GroundMeasure, TheBoxsSidesAreMetresOnTheGround) {
    ScratchDir dir;
    std::vector<TestShape> degrees, metres;
    for (const PlaneShape& s : kShapes) {
        degrees.push_back(InDegrees(s));
        metres.push_back(InMetres(s));
    }
    WriteShapeFile(dir / "lonlat", SHPT_POLYGON, degrees);
    testing::WriteFile(dir / "lonlat.prj", kGeographicPrj);
    WriteShapeFile(dir / "plane", SHPT_POLYGON, metres);
    auto boxes = [](const std::string& base) {
        RecordingUi ui(6);
        RunSettings settings{RunLimits::Fixed, Placement::Box};
        settings.boxes = BoxShapes(LabelBox{3, 1});
        MakeCenterTable(base + ".shp", ui, settings);
        return ui.rows;
    };
    const std::vector<ShapeRow> ground = boxes(dir / "lonlat");
    const std::vector<ShapeRow> plane = boxes(dir / "plane");
    ASSERT_EQ(ground.size(), kShapes.size());
    ASSERT_EQ(plane.size(), kShapes.size());
    for (std::size_t k = 0; k < kShapes.size(); ++k) {
        SCOPED_TRACE(kShapes[k].name);
        const ShapeRow& g = ground[k];
        const ShapeRow& p = plane[k];
        ASSERT_TRUE(g.boxWidth && g.boxHeight && p.boxWidth && p.boxHeight);
        EXPECT_NEAR(*g.boxWidth / *g.boxHeight, 3, 1e-9);
        EXPECT_NEAR(*g.boxWidth, *p.boxWidth, *p.boxWidth / 100);
        EXPECT_NEAR(*g.boxHeight, *p.boxHeight, *p.boxHeight / 100);
    }
    // The block is a 3:1 box itself: on the plane, to within the search's
    // tolerance and never above it.
    EXPECT_LE(*plane[0].boxWidth, 3000);
    EXPECT_NEAR(*plane[0].boxWidth, 3000, 3000.0 / 1024);
}

// --measure plane is the run of the same file without a coordinate
// system, byte for byte: degrees as they are, the block's clearance its
// half height in latitude.
TEST(GroundMeasure, PlaneKeepsTheDegrees) {
    ScratchDir dir;
    std::vector<TestShape> degrees;
    for (const PlaneShape& s : kShapes) degrees.push_back(InDegrees(s));
    WriteShapeFile(dir / "lonlat", SHPT_POLYGON, degrees);
    testing::WriteFile(dir / "lonlat.prj", kGeographicPrj);
    WriteShapeFile(dir / "bare", SHPT_POLYGON, degrees);

    const LabelRun plane = Label(dir / "lonlat", Measure::Plane);
    const LabelRun bare = Label(dir / "bare", Measure::Ground);
    EXPECT_EQ(plane.units, std::vector<SizeUnit>{SizeUnit::FileUnits});
    EXPECT_EQ(plane.table, bare.table);
    EXPECT_EQ(plane.rows, bare.rows);
    // The block's clearance in degrees is its half height in latitude.
    ASSERT_TRUE(plane.rows[0].clearance);
    const double halfHeight = (FromPlane({0, 500}).lat - FromPlane({0, -500}).lat) / 2;
    EXPECT_NEAR(*plane.rows[0].clearance, halfHeight, halfHeight / 1000);
    // And unlike the ground's, the degrees' point of the wedge is not the
    // projected one: the measure matters.
    const LabelRun ground = Label(dir / "lonlat", Measure::Ground);
    EXPECT_NE(plane.table, ground.table);
}

// The largest piece is the largest on the ground: a wide island far north
// is smaller there than a narrower one near the equator, though larger in
// degrees.
TEST(GroundMeasure, TheLargestPieceByItsAreaOnTheGround) {
    ScratchDir dir;
    auto square = [](double x0, double y0, double x1, double y1) {
        return Ring{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    };
    // 4 by 1 degrees at 70N: 1.37 square degrees on the ground; 1.5 by 1 at 10N: 1.48.
    WriteShapeFile(dir / "islands", SHPT_POLYGON, {{square(10, 70, 14, 71), square(10, 10, 11.5, 11)}});
    testing::WriteFile(dir / "islands.prj", kGeographicPrj);
    const LabelRun ground = Label(dir / "islands", Measure::Ground);
    const LabelRun plane = Label(dir / "islands", Measure::Plane);
    ASSERT_TRUE(ground.rows.at(0).grid && plane.rows.at(0).grid);
    EXPECT_LT(UnscaledCoordinate(ground.rows[0].grid->y, ground.scaleFactor), 11);
    EXPECT_GT(UnscaledCoordinate(plane.rows[0].grid->y, plane.scaleFactor), 70);
    // Half a degree of latitude on the ground, less a hair.
    const double halfDegree = kRadius * kDegree / 2;
    EXPECT_LE(*ground.rows[0].clearance, halfDegree);
    EXPECT_NEAR(*ground.rows[0].clearance, halfDegree, halfDegree / 1000);
}

}  // namespace
}  // namespace kernmark
