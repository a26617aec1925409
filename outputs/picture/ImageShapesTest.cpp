// A large file drawn in two halves at once looks as drawn shape by shape.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "ImageShapes.h"
#include "ShapeDrawing.h"
#include "input/ShapelibSource.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"

namespace kernmark::picture {
namespace {

TEST(ImageShapes, TwoHalvesAtOnceDrawWhatOneAfterTheOtherDraws) {
    testing::ScratchDir dir;
    // A chain of large squares, each over the one before, so that a later
    // fill hides part of an earlier outline, also across the halves; and a
    // small square on each large one's edge. Large squares are smoothed,
    // small ones (a few pixels at 300) are not.
    std::vector<testing::TestShape> shapes;
    for (int k = 0; k < 8; ++k) {
        shapes.push_back({testing::Square(k * 11.5, k * 10.5, k * 11.5 + 20, k * 10.5 + 20.3)});
        shapes.push_back({testing::Square(k * 11.5 + 19, k * 10.5 + 5, k * 11.5 + 21.2, k * 10.5 + 7)});
    }
    testing::WriteShapeFile(dir / "overlaps", SHPT_POLYGON, shapes);
    const std::unique_ptr<ShapeSource> file = OpenShapelibSource(dir / "overlaps.shp");
    ASSERT_TRUE(file);
    const PictureFrame frame({0, 0, 100, 100}, false, 300);
    const PictureStyle style = PictureStyle::ForLongSide(300);

    QImage inHalves(frame.width(), frame.height(), QImage::Format_RGB32);
    inHalves.fill(kBackgroundColour);
    ASSERT_EQ(DrawShapesOnImage(inHalves, dir / "overlaps.shp", *file, frame, style, 0), "");

    QImage inTurn(inHalves.size(), QImage::Format_RGB32);
    inTurn.fill(kBackgroundColour);
    {
        QPainter painter(&inTurn);
        painter.setRenderHint(QPainter::Antialiasing);
        ASSERT_EQ(DrawShapes(painter, *file, 0, static_cast<int>(shapes.size()), frame, style), "");
    }

    // Laying one layer over another rounds a smoothed edge's blend once
    // more; nothing else may differ.
    int differing = 0;
    for (int y = 0; y < inTurn.height(); ++y)
        for (int x = 0; x < inTurn.width(); ++x) {
            const QRgb a = inHalves.pixel(x, y), b = inTurn.pixel(x, y);
            if (a == b) continue;
            ++differing;
            const int most = std::max(
                {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            EXPECT_LE(most, 2) << x << "," << y;
        }
    EXPECT_LT(differing, inTurn.width() * inTurn.height() / 100);
}

}  // namespace
}  // namespace kernmark::picture
