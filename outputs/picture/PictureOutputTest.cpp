// kernmark-cli --picture as scripts run it, checked by the pixels of what
// it writes: where the dots are, what is filled, what shows a failure.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "PictureFrame.h"
#include "PictureStyle.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestShapes.h"

extern char** environ;

namespace kernmark::picture {
namespace {

using testing::ReadFile;
using testing::Ring;
using testing::ScratchDir;
using testing::Square;

struct Result {
    int status = -1;
    std::string err;
};

Result RunCli(const ScratchDir& dir, const std::vector<std::string>& args) {
    const std::string errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(KERNMARK_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, KERNMARK_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.err = ReadFile(errPath);
    std::filesystem::remove(errPath);
    return r;
}

// A map in 1000..1100 (not degrees, so no shortening): at 400 pixels the
// margin is 10 and a unit 3.8 pixels, north up.
QPoint Pixel(double x, double y) {
    return {static_cast<int>(std::floor(10 + (x - 1000) * 3.8)), static_cast<int>(std::floor(10 + (1100 - y) * 3.8))};
}

// 0: a square with a hole, its point left of the hole; 1: a square;
// 2: two strips too thin for any of the thirteen scan lines, so no point
// (the notice); 3: a null shape.
void WriteMap(const std::string& base) {
    testing::WriteShapeFile(base, SHPT_POLYGON,
                            {{Square(1000, 1000, 1040, 1040), Square(1015, 1015, 1025, 1025)},
                             {Square(1060, 1060, 1100, 1100)},
                             {Square(1060, 1000, 1100, 1000.02), Square(1060, 1039.98, 1100, 1040)},
                             {}});
}

// Whether `colour` is within one pixel of `at`.
bool ColourNear(const QImage& image, QPoint at, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.valid(p) && image.pixel(p) == colour) return true;
        }
    return false;
}

TEST(PictureOutput, PngShowsShapesPointsAndFailures) {
    ScratchDir dir;
    WriteMap(dir / "map");
    const Result plain = RunCli(dir, {dir / "map.shp"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_NE(plain.err.find(dir / "map.shp: 図形 2: "), std::string::npos) << plain.err;
    EXPECT_NE(plain.err.find(dir / "map.shp: 図形 3: "), std::string::npos) << plain.err;
    const std::string plainTable = ReadFile(dir / "map.csv");
    ASSERT_FALSE(testing::FileExists(dir / "map_points.png"));

    const Result r = RunCli(dir, {"--picture", "png", "--picture-size", "400", dir / "map.shp"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, plain.err);
    EXPECT_EQ(ReadFile(dir / "map.csv"), plainTable) << "the table is written as without a picture";
    EXPECT_TRUE(
        plainTable.starts_with("no,X,Y,iPart,leng_a\r\n0,1007.500,1020.000,2,15000000\r\n"
                               "1,1080.000,1080.000,1,"))
        << plainTable;

    const QImage image(QString::fromStdString(dir / "map_points.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(400, 400));

    // A dot on each point, and nowhere else.
    const std::vector<QPoint> dots = {Pixel(1007.5, 1020), Pixel(1080, 1080)};
    for (const QPoint& dot : dots) EXPECT_TRUE(ColourNear(image, dot, kDotColour)) << dot.x() << "," << dot.y();
    int dotPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kDotColour) continue;
            ++dotPixels;
            const bool nearAPoint = std::any_of(dots.begin(), dots.end(), [&](QPoint d) {
                return std::abs(d.x() - x) <= 3 && std::abs(d.y() - y) <= 3;
            });
            EXPECT_TRUE(nearAPoint) << "a dot at " << x << "," << y;
        }
    EXPECT_GE(dotPixels, 2 * 5) << "each dot is more than a pixel";

    const struct {
        const char* what;
        double x, y;
        QRgb colour;
    } pixels[] = {
        {"inside the square with a hole", 1035, 1005, kFillColour},
        {"inside the other square", 1070, 1090, kFillColour},
        {"in the hole", 1020, 1020, kBackgroundColour},
        {"between the shapes", 1050, 1050, kBackgroundColour},
        {"between the strips without a point", 1080, 1020, kBackgroundColour},
    };
    for (const auto& p : pixels) EXPECT_EQ(image.pixel(Pixel(p.x, p.y)), p.colour) << p.what;
    // Both strips of the shape without a point are outlined in the warning
    // colour, along their whole length.
    for (double x : {1062.0, 1080.0, 1098.0})
        for (double y : {1000.0, 1040.0}) EXPECT_TRUE(ColourNear(image, Pixel(x, y), kWarningColour)) << x << "," << y;
    EXPECT_FALSE(ColourNear(image, Pixel(1020, 1000), kWarningColour)) << "the shapes with a point are not warned of";
}

// The clearance's ring colour, whole or blended with the land under it.
bool RingBlue(QRgb pixel) { return qBlue(pixel) - qRed(pixel) > 40 && qBlue(pixel) - qGreen(pixel) > 25; }

// Under the label placement each point's circle is a thin ring of its
// clearance around the dot: the square's is 20 units, 76 pixels. The table
// placement has none.
TEST(PictureOutput, LabelCirclesAreThinRings) {
    ScratchDir dir;
    WriteMap(dir / "map");
    const double diagonal = 20 / std::sqrt(2.0);
    const QPoint onTheRing = Pixel(1080 + diagonal, 1080 + diagonal);
    const QPoint withinIt = Pixel(1080 + diagonal / 2, 1080 + diagonal / 2);
    for (const bool label : {false, true}) {
        SCOPED_TRACE(label ? "label" : "table");
        std::vector<std::string> args = {"--picture", "png", "--picture-size", "400", dir / "map.shp"};
        if (label) args.insert(args.begin(), {"--place", "label"});
        ASSERT_EQ(RunCli(dir, args).status, 0);
        const QImage image(QString::fromStdString(dir / "map_points.png"));
        ASSERT_FALSE(image.isNull());
        bool ring = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) ring = ring || RingBlue(image.pixel(onTheRing + QPoint(dx, dy)));
        EXPECT_EQ(ring, label);
        EXPECT_EQ(image.pixel(withinIt), kFillColour) << "a ring, not a disc";
        EXPECT_TRUE(ColourNear(image, Pixel(1080, 1080), kDotColour)) << "the dot is drawn over its ring";
    }
}

// On the ground a clearance is metres: its ring spans those metres in
// latitude and stretches in longitude as a degree there shortens, so on
// the picture, whose longitude is shortened too, it is a circle again. A
// degree square at 35.5N is 0.81 degrees of latitude wide on the ground: its
// circle is 0.41 degrees of latitude across each way from its middle.
TEST(PictureOutput, AGroundCircleIsDrawnInItsMetres) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(139, 35, 140, 36)}});
    testing::WriteFile(dir / "a.prj",
                       R"(GEOGCS["GCS_JGD_2011",DATUM["D_JGD_2011",SPHEROID["GRS_1980",6378137,298.257222101]]])");
    ASSERT_EQ(RunCli(dir, {"--place", "label", "--picture", "png", "--picture-size", "400", dir / "a.shp"}).status, 0);
    const QImage image(QString::fromStdString(dir / "a_points.png"));
    ASSERT_FALSE(image.isNull());
    const PictureFrame frame({139, 35, 140, 36}, true, 400);
    const double cosine = std::cos(35.5 * std::numbers::pi / 180);
    const double radius = cosine / 2;  // in degrees of latitude
    auto ringNear = [&](double x, double y) {
        const QPoint p = frame.ToPixel(x, y).toPoint();
        bool ring = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) ring = ring || RingBlue(image.pixel(p + QPoint(dx, dy)));
        return ring;
    };
    EXPECT_TRUE(ringNear(139.5, 35.5 + radius)) << "its top";
    EXPECT_TRUE(ringNear(139.5, 35.5 - radius)) << "its bottom";
    const double s = std::sqrt(0.5);
    EXPECT_TRUE(ringNear(139.5 + s * radius / cosine, 35.5 + s * radius)) << "half way round";
    EXPECT_FALSE(ringNear(139.5, 35.5 + radius / 2)) << "a ring, not a disc";
}

// The warning colour, whole or blended with what is under it.
bool Reddish(QRgb pixel) { return qRed(pixel) - qGreen(pixel) > 60 && qRed(pixel) - qBlue(pixel) > 60; }

// The picture as a viewer shows it: a PNG as it is, an SVG drawn by Qt's renderer.
QImage PictureImage(const std::string& path) {
    if (!path.ends_with(".svg")) return QImage(QString::fromStdString(path));
    QSvgRenderer svg(QString::fromStdString(path));
    QImage image(svg.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

// Parts with no area, each far shorter than a pixel beside a large square,
// as atolls are on a world map: the shape gets the notice, and in the
// picture each part is red, a line of a pixel with the ring small shapes
// get around it, in both formats.
TEST(PictureOutput, EveryFailureShowsHoweverSmallOrFlat) {
    ScratchDir dir;
    const double x = 1095;
    const std::vector<double> ys = {1020, 1050, 1080};
    testing::TestShape atolls;
    for (double y : ys) atolls.push_back({{x, y}, {x + 0.001, y}, {x + 0.0005, y}, {x, y}});
    testing::WriteShapeFile(dir / "atolls", SHPT_POLYGON, {{Square(1000, 1000, 1090, 1100)}, atolls});
    const double ring = 2 * PictureStyle::ForLongSide(400).dotRadius;
    for (const std::string format : {"png", "svg"}) {
        SCOPED_TRACE(format);
        const Result r = RunCli(dir, {"--picture", format, "--picture-size", "400", dir / "atolls.shp"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(dir / "atolls.shp: 図形 1: "), std::string::npos) << r.err;
        const QImage image = PictureImage(dir / "atolls_points." + format);
        ASSERT_EQ(image.height(), 400);  // 95 units wide, 100 high
        for (double y : ys) {
            const QPointF centre = QPointF(Pixel(x, y)) + QPointF(0.5, 0.5);
            bool onThePart = false, onTheRing = false;
            for (int py = 0; py < image.height(); ++py)
                for (int px = 0; px < image.width(); ++px) {
                    if (!Reddish(image.pixel(px, py))) continue;
                    const double distance = std::hypot(px + 0.5 - centre.x(), py + 0.5 - centre.y());
                    onThePart |= distance < 1.5;
                    onTheRing |= std::abs(distance - ring) < 1;
                }
            EXPECT_TRUE(onThePart) << y;
            EXPECT_TRUE(onTheRing) << y;
        }
        EXPECT_FALSE(Reddish(image.pixel(Pixel(1045, 1050)))) << "the square, which has its point";
    }
}

TEST(PictureOutput, SvgIsXmlWithOneDotPerPoint) {
    ScratchDir dir;
    WriteMap(dir / "map");
    const Result r = RunCli(dir, {"--picture=svg", "--picture-size=400", dir / "map.shp"});
    ASSERT_EQ(r.status, 0) << r.err;

    QFile file(QString::fromStdString(dir / "map_points.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<QPointF> circles;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"svg") viewBox = xml.attributes().value("viewBox").toString();
        if (xml.name() == u"circle")
            circles.emplace_back(xml.attributes().value("cx").toDouble(), xml.attributes().value("cy").toDouble());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(viewBox, "0 0 400 400");
    // At the exact points, not on the pixel grid.
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[0].x(), 10 + 7.5 * 3.8, 1e-3);
    EXPECT_NEAR(circles[0].y(), 10 + 80 * 3.8, 1e-3);
    EXPECT_NEAR(circles[1].x(), 10 + 80 * 3.8, 1e-3);
    EXPECT_NEAR(circles[1].y(), 10 + 20 * 3.8, 1e-3);
}

TEST(PictureOutput, PolylinesAreDrawnAsLines) {
    ScratchDir dir;
    // A U open at the top: a line, nothing filled inside it.
    testing::WriteShapeFile(dir / "lines", SHPT_ARC, {{{{1000, 1100}, {1000, 1000}, {1100, 1000}, {1100, 1100}}}});
    ASSERT_EQ(RunCli(dir, {"--picture", "png", "--picture-size", "400", dir / "lines.shp"}).status, 0);
    const QImage image(QString::fromStdString(dir / "lines_points.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(Pixel(1020, 1080)), kBackgroundColour);
    // The bottom of the U lies on a pixel edge, so its pen shares two rows.
    const QPoint bottom = Pixel(1050, 1000);
    const QRgb above = image.pixel(bottom - QPoint(0, 1));
    EXPECT_LT(qGray(above), 200);
    EXPECT_GT(qBlue(above), qRed(above));
}

TEST(PictureOutput, LongitudeIsShortenedWhereCoordinatesAreDegrees) {
    const std::string geographic =
        R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],)"
        R"(PRIMEM["Greenwich",0],UNIT["Degree",0.017453292519943295]])";
    const std::string projected = R"(PROJCS["WGS_1984_UTM_Zone_54N",)" + geographic + R"(,UNIT["Meter",1]])";
    const struct {
        const char* name;
        double x0, y0, x1, y1;
        const std::string* prj;
        QSize size;
    } cases[] = {
        // 10 by 10 degrees around 35N: 10 * cos 35 = 8.19 degrees wide.
        // Only a .prj makes degrees of them.
        {"degrees, no .prj", 130, 30, 140, 40, nullptr, {400, 400}},
        {"degrees, a geographic .prj", 130, 30, 140, 40, &geographic, {331, 400}},
        {"the same numbers, a projected .prj", 130, 30, 140, 40, &projected, {400, 400}},
        {"metres, no .prj", 300000, 3900000, 300010, 3900010, nullptr, {400, 400}},
        // 20 degrees high, 40 wide at 60N: 20 wide on the ground.
        {"the far north", 0, 50, 40, 70, &geographic, {400, 400}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(c.x0, c.y0, c.x1, c.y1)}});
        if (c.prj) testing::WriteFile(dir / "a.prj", *c.prj);
        const Result r = RunCli(dir, {"--picture", "png", "--picture-size", "400", dir / "a.shp"});
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(QImage(QString::fromStdString(dir / "a_points.png")).size(), c.size) << c.name;
    }
}

// A picture that cannot be written is the file's error (status 2), leaves
// no file behind, and keeps neither the table nor the next file from being
// written.
TEST(PictureOutput, APictureThatCannotBeWrittenLeavesNothingBehind) {
    ScratchDir dir;
    testing::WriteShapeFile(dir / "a", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    testing::WriteShapeFile(dir / "b", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    std::filesystem::create_directory(dir / "a_points.png");  // in the picture's way

    const Result r = RunCli(dir, {"--picture", "png", dir / "a.shp", dir / "b.shp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(dir / "a.shp: 絵 a_points.png を書き込めません: ファイルへのアクセスが拒否されました.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir / "a.csv"), "no,X,Y,iPart,leng_a\r\n0,5.000,5.000,1,1000000000\r\n");
    EXPECT_FALSE(QImage(QString::fromStdString(dir / "b_points.png")).isNull());
    EXPECT_EQ(testing::Listing(dir.path()), (std::set<std::string>{"a.shp", "a.shx", "a.csv", "a_points.png", "b.shp",
                                                                   "b.shx", "b.csv", "b_points.png"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "a_points.png"));
}

// A full disk while a picture is written, on a small disk of its own: our
// words, naming the picture, and nothing left; libpng's line stays off the
// terminal.
TEST(PictureOutput, AFullDiskIsSaidNamingThePicture) {
    ScratchDir source;
    std::vector<testing::TestShape> shapes;
    for (int i = 0; i < 400; ++i) shapes.push_back({Square(i % 20, i / 20, i % 20 + 0.5, i / 20 + 0.5)});
    testing::WriteShapeFile(source / "b", SHPT_POLYGON, shapes);
    for (const std::string format : {"png", "svg"}) {
        SCOPED_TRACE(format);
        ScratchDir dir;
        const std::string folder = dir / "disk";
        std::filesystem::create_directory(folder);
        testing::SmallDisk disk(folder, 1 << 20);
        if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
        for (const char* extension : {".shp", ".shx"})
            std::filesystem::create_symlink(source / "b" + extension, folder + "/b" + extension);
        ASSERT_EQ(RunCli(dir, {folder + "/b.shp"}).status, 0);
        // Room for the table once more, and a little: not for the picture.
        disk.LeaveRoom(std::filesystem::file_size(folder + "/b.csv") + 16 * 1024);
        ASSERT_TRUE(disk.unavailable().empty()) << disk.unavailable();
        const auto before = testing::Listing(folder);

        const Result r = RunCli(dir, {"--picture", format, folder + "/b.shp"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(folder + "/b.shp: 絵 b_points." + format + " を書き込めません: ディスクがいっぱいです.\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("libpng"), std::string::npos) << r.err;
        EXPECT_EQ(testing::Listing(folder), before) << "nothing left behind";
    }
}

// A shared folder (mode 1777, as /tmp) where another user's older picture
// lies: the ordinary user may not replace it, and the error names the
// picture, not its source.
TEST(PictureOutput, APictureThatCannotBePutInPlaceIsNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
    const std::string why = testing::OrdinaryUserCannotRun(KERNMARK_CLI);
    if (!why.empty()) GTEST_SKIP() << why;
    ScratchDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const std::string folder = dir / "shared";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(01777));
    testing::WriteShapeFile(folder + "/b", SHPT_POLYGON, {{Square(0, 0, 10, 10)}});
    testing::WriteFile(folder + "/b_points.png", "");  // root's
    ScratchDir capture;
    std::filesystem::permissions(capture.path(), std::filesystem::perms(0777));
    const std::string err = testing::AsOrdinaryUser([&] {
        return RunCli(capture, {"--picture", "png", folder + "/b.shp"}).err;
    });
    EXPECT_NE(err.find(folder + "/b.shp: 絵 b_points.png を書き込めません: ファイルへのアクセスが拒否されました.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::filesystem::file_size(folder + "/b_points.png"), 0u) << "the old picture stays";
}

}  // namespace
}  // namespace kernmark::picture
