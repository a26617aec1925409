// Writes the shapefiles the desktop session test opens: a square polygon
// (a good run), a file of points (refused by the run's shape check) and,
// when asked, `many.shp`: SHAPES small polygons, for a run long enough to
// watch its progress and to close the window during it.
//
//   kernmark-session-files FOLDER [SHAPES]

#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "testsupport/ShapeFileWriter.h"

namespace {

// Written one shape at a time: a million shapes as test shapes would take
// gigabytes.
bool WriteManyPolygons(const std::string& base, long count) {
    SHPHandle shp = SHPCreate(base.c_str(), SHPT_POLYGON);
    if (!shp) return false;
    constexpr int kCorners = 15;
    double x[kCorners + 1], y[kCorners + 1];
    bool written = true;
    for (long k = 0; k < count && written; ++k) {
        // On a grid a unit apart, each corner at its own radius, clockwise
        // as an outer ring is stored; the same file every time.
        const double cx = static_cast<double>(k % 1000), cy = static_cast<double>(k / 1000);
        for (int i = 0; i < kCorners; ++i) {
            const double angle = -2 * std::numbers::pi * i / kCorners;
            const double r = 0.3 + 0.15 * static_cast<double>((k * 7 + i * 13) % 11) / 10;
            x[i] = cx + r * std::cos(angle);
            y[i] = cy + r * std::sin(angle);
        }
        x[kCorners] = x[0];
        y[kCorners] = y[0];
        SHPObject* object = SHPCreateSimpleObject(SHPT_POLYGON, kCorners + 1, x, y, nullptr);
        written = object && SHPWriteObject(shp, -1, object) >= 0;
        if (object) SHPDestroyObject(object);
    }
    SHPClose(shp);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: kernmark-session-files FOLDER [SHAPES]\n");
        return 64;
    }
    using kernmark::testing::WriteShapeFile;
    const std::string folder = argv[1];
    WriteShapeFile(folder + "/square", SHPT_POLYGON, {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}});
    WriteShapeFile(folder + "/points", SHPT_POINT, {{{{1, 2}}}});
    if (argc == 3 && !WriteManyPolygons(folder + "/many", std::atol(argv[2]))) {
        std::fprintf(stderr, "kernmark-session-files: cannot write %s/many.shp\n", folder.c_str());
        return 1;
    }
    return 0;
}
