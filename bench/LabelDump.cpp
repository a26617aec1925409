// kernmark-label-dump FILE.shp: each shape's label point as the label
// search gives it, a line a shape: "x y clearance stretch" on the grid, the
// clearance to the last bit, or "none". Two builds' dumps of the same files,
// compared by tools/clearance-against.py, show what a change to the search
// did to every label, where the tables' rounded columns would hide it. The
// shapes reach the finder as the bench's label timing hands them over.
#include <cstdio>
#include <exception>

#include "GridRings.h"

int main(int argc, char** argv) {
    using namespace kernmark;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernmark-label-dump FILE.shp\n");
        return 2;
    }
    try {
        const bench::GridRings grid = bench::LoadGridRings(argv[1]);
        LabelFinder finder;
        bench::SearchEveryShape(
            grid, finder,
            [](LabelFinder& f) {
                const std::optional<LabelPoint> p = f.Find();
                if (p)
                    std::printf("%d %d %.17g %lld\n", p->x, p->y, p->clearance,
                                static_cast<long long>(p->stretchWidth));
                else
                    std::printf("none\n");
                return p;
            },
            [](const LabelPoint& p) { return p.clearance; });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
