// Writes the sample polygon shapefile the repository carries (sample/sample.shp):
// a few made-up areas in longitude/latitude, one with a hole, one in two
// parts, one U-shaped, so that a first run shows every kind of row.
//
//   kernmark-make-sample OUTPUT_BASE

#include <shapefil.h>

#include <cstdio>
#include <vector>

namespace {

struct Ring {
    std::vector<double> x, y;
};

void Write(SHPHandle h, const std::vector<Ring>& rings) {
    std::vector<int> starts;
    std::vector<double> x, y;
    for (const Ring& r : rings) {
        starts.push_back(static_cast<int>(x.size()));
        x.insert(x.end(), r.x.begin(), r.x.end());
        y.insert(y.end(), r.y.begin(), r.y.end());
    }
    SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                   static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
    SHPWriteObject(h, -1, o);
    SHPDestroyObject(o);
}

// Clockwise outer rings, counter-clockwise holes, as shapefiles store them.
Ring Box(double x0, double y0, double x1, double y1, bool hole = false) {
    if (hole) return {{x0, x1, x1, x0, x0}, {y0, y0, y1, y1, y0}};
    return {{x0, x0, x1, x1, x0}, {y0, y1, y1, y0, y0}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernmark-make-sample OUTPUT_BASE\n");
        return 64;
    }
    SHPHandle h = SHPCreate(argv[1], SHPT_POLYGON);
    if (!h) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    Write(h, {Box(139.70, 35.65, 139.76, 35.70)});
    Write(h, {Box(139.60, 35.55, 139.68, 35.63), Box(139.63, 35.58, 139.65, 35.60, true)});
    Write(h, {Box(139.80, 35.60, 139.83, 35.62), Box(139.85, 35.60, 139.88, 35.66)});
    Write(h, {{{139.50, 139.50, 139.52, 139.52, 139.56, 139.56, 139.58, 139.58, 139.50},
               {35.70, 35.76, 35.76, 35.72, 35.72, 35.76, 35.76, 35.70, 35.70}}});
    Write(h, {{{139.9, 139.95, 140.0, 139.9}, {35.5, 35.58, 35.5, 35.5}}});
    SHPClose(h);
    return 0;
}
