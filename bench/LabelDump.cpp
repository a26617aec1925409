// kernmark-label-dump FILE.shp: each shape's label point as the label
// search gives it, a line a shape: "x y clearance stretch" on the grid, the
// clearance to the last bit, or "none". Two builds' dumps of the same files,
// compared by tools/clearance-against.py, show what a change to the search
// did to every label, where the tables' rounded columns would hide it.
#include <shapefil.h>

#include <cstdio>
#include <optional>

#include "geometry/GridScaling.h"
#include "geometry/LabelFinder.h"
#include "input/ShapeFileReader.h"
#include "input/ShapeParts.h"
#include "input/ShapelibView.h"

int main(int argc, char** argv) {
    using namespace kernmark;
    if (argc != 2) {
        std::fprintf(stderr, "usage: kernmark-label-dump FILE.shp\n");
        return 2;
    }
    const ShapeFile h = OpenShapeFile(argv[1]);
    if (!h) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    int count = 0;
    int type = 0;
    double minBound[4];
    double maxBound[4];
    SHPGetInfo(h.get(), &count, &type, minBound, maxBound);
    const double xy[4] = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
    const double scaleFactor = ChooseScaleFactor(LargestAbsoluteBound(xy, 4));
    PartRanges parts;
    LabelFinder finder;
    for (int k = 0; k < count; ++k) {
        SHPObject* o = SHPReadObject(h.get(), k);
        if (!o) {
            std::fprintf(stderr, "cannot read shape %d\n", k);
            return 1;
        }
        parts.Find(ViewOf(*o));
        RingSet& rings = finder.Rings();
        rings.Clear();
        for (const auto& part : parts.Ranges()) {
            const auto begin = static_cast<std::size_t>(part.first);
            rings.AddRing(static_cast<std::size_t>(part.second - part.first), [&](std::size_t j) {
                const std::size_t v = begin + j;
                return std::pair{ScaleCoordinate(o->padfX[v], scaleFactor), ScaleCoordinate(o->padfY[v], scaleFactor)};
            });
        }
        SHPDestroyObject(o);
        const std::optional<LabelPoint> p = finder.Find();
        if (p)
            std::printf("%d %d %.17g %lld\n", p->x, p->y, p->clearance, static_cast<long long>(p->stretchWidth));
        else
            std::printf("none\n");
    }
    return 0;
}
