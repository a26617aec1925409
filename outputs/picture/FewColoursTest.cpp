// A picture of few colours is stored with a palette, pixel for pixel.

#include <gtest/gtest.h>

#include <QImage>

#include "FewColours.h"

namespace kernmark::picture {
namespace {

TEST(FewColours, APaletteOnlyWhereItHoldsEveryColour) {
    const struct {
        int colours;
        QImage::Format stored;
    } cases[] = {{1, QImage::Format_Indexed8},
                 {3, QImage::Format_Indexed8},
                 {256, QImage::Format_Indexed8},
                 {257, QImage::Format_RGB32}};
    for (const auto& c : cases) {
        // Runs of each colour, and the first colour again at the end.
        QImage image(64, 40, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int n = (y * image.width() + x) / 9;
                const int colour = n < c.colours ? n : 0;
                image.setPixel(x, y, qRgb(colour % 256, colour / 256 * 100, 7));
            }
        const QImage stored = WithPaletteWhenFewColours(image);
        EXPECT_EQ(stored.format(), c.stored) << c.colours;
        EXPECT_EQ(stored.convertToFormat(QImage::Format_RGB32), image) << c.colours;
    }
}

}  // namespace
}  // namespace kernmark::picture
