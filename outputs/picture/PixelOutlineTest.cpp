// Outlines are thinned to the pixel grid: one vertex per pixel run, then
// only the vertices a straight line cannot pass within half a pixel of.

#include <gtest/gtest.h>
#include <shapefil.h>

#include <memory>
#include <utility>
#include <vector>

#include "PixelOutline.h"
#include "input/ShapelibView.h"

namespace kernmark::picture {
namespace {

// A shape made by SHPCreateObject is released by the library's own function, since `delete` would
// not free the arrays the object holds.
struct ShapeDestroyer {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

using Points = std::vector<std::pair<double, double>>;

// Shapelib takes x and y as separate arrays, so the pairs are split first. It copies what it is
// given, which lets the local vectors end with this call. Empty `starts` and `points` give the
// null shape.
std::unique_ptr<SHPObject, ShapeDestroyer> MakeShape(int type, std::vector<int> starts, const Points& points) {
    std::vector<double> x, y;
    for (const auto& [px, py] : points) {
        x.push_back(px);
        y.push_back(py);
    }
    return std::unique_ptr<SHPObject, ShapeDestroyer>(
        SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                        static_cast<int>(points.size()), x.data(), y.data(), nullptr, nullptr));
}

TEST(PixelOutline, ThinsOutlinesToWhatThePixelsShow) {
    // One pixel a unit, 3 pixels of margin, y flipped: (x, y) lands at
    // (3 + x, 97 - y).
    const PictureFrame frame({0, 0, 94, 94}, false, 100);
    const struct {
        const char* name;
        int type;
        // Indices into `vertices`, as in a shapefile: {0, 3} over six vertices means 0 to 2 and 3
        // to 5.
        std::vector<int> starts;
        Points vertices;
        // A vertex has to pass both the pixel and the line step to be here. From (13, 87), a
        // middle vertex 5 across and 0.3 up allows about 5.7 degrees either side of its own 3.4,
        // which takes in the level direction to (23, 87), so it goes; at 0.6 up its own angle is
        // 6.8, the level direction falls outside, and it stays.
        Points kept;  // in pixels
        // Counted in kept points, not in `vertices`: {2, 4} makes points 0 and 1 the first part, 2
        // and 3 the second.
        std::vector<int> partEnds;
        bool inOnePixel;
        // clang-format off
    } cases[] = {
        {"a ring's corner of three vertices in pixel (13, 87)", SHPT_POLYGON, {0},
         {{10, 10}, {10.2, 9.8}, {10.6, 9.5}, {20, 10}, {20, 20}, {10, 20}, {10, 10}},
         {{13, 87}, {23, 87}, {23, 77}, {13, 77}, {13, 87}}, {5}, false},
        {"only consecutive vertices: a pixel met again is kept again", SHPT_ARC, {0},
         {{10, 10}, {20, 10}, {10.5, 9.5}}, {{13, 87}, {23, 87}, {13.5, 87.5}}, {3}, false},
        {"a line's last vertex, though in the pixel before", SHPT_ARC, {0},
         {{10, 10}, {10.2, 9.9}, {10.5, 9.5}}, {{13, 87}, {13.5, 87.5}}, {2}, true},
        {"each part on its own", SHPT_POLYGON, {0, 3},
         {{0, 0}, {0.5, -0.5}, {5, 0}, {5.2, -0.2}, {5.4, -0.4}, {8, 0}},
         {{3, 97}, {8, 97}, {8.2, 97.2}, {11, 97}}, {2, 4}, false},
        {"part starts out of order: nothing is read twice", SHPT_ARC, {0, 2, 1},
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, {{3, 97}, {5, 97}, {7, 97}, {9, 97}}, {2, 4}, false},
        {"a shape within one pixel", SHPT_POLYGON, {0},
         {{50.1, 50.1}, {50.1, 50.3}, {50.3, 50.3}, {50.1, 50.1}}, {{53.1, 46.9}, {53.1, 46.9}}, {2}, true},
        {"a vertex the line passes within half a pixel of", SHPT_ARC, {0}, {{10, 10}, {15, 10.3}, {20, 10}},
         {{13, 87}, {23, 87}}, {2}, false},
        {"a vertex half a pixel or more off the line", SHPT_ARC, {0}, {{10, 10}, {15, 10.6}, {20, 10}},
         {{13, 87}, {18, 86.4}, {23, 87}}, {3}, false},
        {"a line that turns back keeps its far end", SHPT_ARC, {0}, {{10, 10}, {20, 10}, {15, 10.1}},
         {{13, 87}, {23, 87}, {18, 86.9}}, {3}, false},
        {"a null shape", SHPT_NULL, {}, {}, {}, {}, false},
    };
    // clang-format on
    PixelOutline outline;  // reused, as when drawing
    // The order matters a little: the null shape comes last, after outlines with points, so
    // anything left over from an earlier Build would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shape is a temporary that lives until the end of this statement, long enough for
        // Build; the checks below read only what the outline stored itself.
        outline.Build(ViewOf(*MakeShape(c.type, c.starts, c.vertices)), frame);
        // Fatal, unlike the checks after it, because the loop indexes the outline by the expected
        // count.
        ASSERT_EQ(outline.points().size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_NEAR(outline.points()[i].x(), c.kept[i].first, 1e-9) << i;
            EXPECT_NEAR(outline.points()[i].y(), c.kept[i].second, 1e-9) << i;
        }
        EXPECT_EQ(outline.partEnds(), c.partEnds);
        // Judged by the box of all vertices, dropped ones included: x from 53.1 to 53.3 and y from
        // 46.7 to 46.9 share pixel (53, 46).
        EXPECT_EQ(outline.InOnePixel(), c.inOnePixel);
    }
}

}  // namespace
}  // namespace kernmark::picture
