// kernmark-read-loop FILE.shp: the least a program reading a shapefile with
// shapelib does, as a process of its own: SHPOpen, SHPReadObject and
// SHPDestroyObject for every shape, SHPClose. The whole-process comparison
// of kernmark-bench runs it beside kernmark-cli.

#include <shapefil.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernmark-read-loop FILE.shp\n");
        return 64;
    }
    SHPHandle h = SHPOpen(argv[1], "rb");
    if (!h) {
        std::fprintf(stderr, "kernmark-read-loop: cannot open %s\n", argv[1]);
        return 1;
    }
    int count = 0;
    int type = 0;
    double minBound[4];
    double maxBound[4];
    SHPGetInfo(h, &count, &type, minBound, maxBound);
    long long vertices = 0;
    for (int k = 0; k < count; ++k) {
        SHPObject* shape = SHPReadObject(h, k);
        if (!shape) {
            std::fprintf(stderr, "kernmark-read-loop: cannot read shape %d\n", k);
            SHPClose(h);
            return 1;
        }
        vertices += shape->nVertices;
        SHPDestroyObject(shape);
    }
    SHPClose(h);
    return vertices >= 0 ? 0 : 1;
}
