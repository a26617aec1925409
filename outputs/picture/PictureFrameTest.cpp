// Where map coordinates land in the picture, and when x is shortened.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "PictureFrame.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::picture {
namespace {

// Each row checks the picture's size and where one map point lands, which together pin down the
// scale, the centring and the direction of both axes. In the swapped row the point (50, 25) lands
// at 10 + 50 * 3.8 = 200 and 10 + (100 - 25) * 3.8 = 295, just as it would with the bounds in
// order.
TEST(PictureFrame, FitsTheBoundsWithAMarginLongSideFirst) {
    const struct {
        const char* name;
        MapBounds bounds;
        bool longitudeLatitude;
        int longSide;
        int width, height;
        // Map y grows northwards and picture y downwards, so the square's (0, 100) is its top left
        // corner, at (10, 10).
        double x, y;    // a map point
        double px, py;  // where it lands
    } cases[] = {
        // Margin 10 of 400; 380 pixels for 100 units.
        {"square", {0, 0, 100, 100}, false, 400, 400, 400, 0, 100, 10, 10},
        {"square, south-east corner", {0, 0, 100, 100}, false, 400, 400, 400, 100, 0, 390, 390},
        {"min and max swapped", {100, 100, 0, 0}, false, 400, 400, 400, 50, 25, 200, 295},
        // 1.9 pixels a unit: 95 pixels of height and the margins.
        {"wide", {0, 0, 200, 50}, false, 400, 400, 115, 0, 50, 10, 10},
        {"tall", {0, 0, 50, 200}, false, 400, 115, 400, 50, 0, 105, 390},
        // cos 35 degrees = 0.81915: 10 degrees of longitude are 311.28
        // pixels, centred in 331.
        {"longitude and latitude", {130, 30, 140, 40}, true, 400, 331, 400, 130, 40, 9.86, 10},
        {"longitude and latitude", {130, 30, 140, 40}, true, 400, 331, 400, 140, 30, 321.14, 390},
        // The same numbers, not degrees: no shortening.
        {"not degrees", {130, 30, 140, 40}, false, 400, 400, 400, 140, 30, 390, 390},
        // Margin 3 of 100, 94 pixels for 10 units; no height at all.
        {"a horizontal line", {0, 3, 10, 3}, false, 100, 100, 6, 10, 3, 97, 3},
        {"everything on one point", {5, 5, 5, 5}, true, 100, 100, 100, 5, 5, 50, 50},
        // At the pole the x axis keeps its order and a little width.
        {"at the pole", {-10, 90, 10, 90}, true, 100, 100, 6, 10, 90, 97, 3},
    };
    for (const auto& c : cases) {
        // Two rows share a name; their points tell them apart in a failure.
        SCOPED_TRACE(c.name);
        const PictureFrame frame(c.bounds, c.longitudeLatitude, c.longSide);
        EXPECT_EQ(frame.width(), c.width);
        EXPECT_EQ(frame.height(), c.height);
        const QPointF p = frame.ToPixel(c.x, c.y);
        // The expected positions are written to two decimals: (331 - 311.28) / 2 = 9.86 is the
        // left edge of the shortened map.
        EXPECT_NEAR(p.x(), c.px, 0.01);
        EXPECT_NEAR(p.y(), c.py, 0.01);
    }
}

TEST(PictureFrame, MarginGrowsWithThePicture) {
    // (16 + 20) / 40 is 0 in whole numbers, so the lower limit of 2 applies; 400 gives 420 / 40 =
    // 10.
    EXPECT_EQ(MarginFor(16), 2);
    EXPECT_EQ(MarginFor(400), 10);
    EXPECT_EQ(MarginFor(1600), 40);
}

}  // namespace
}  // namespace kernmark::picture
