/*
 * Reads a whole shapefile into flat arrays of scaled integer coordinates, then hands single shapes
 * back out as ring sets. One scale factor, chosen from the largest absolute bound in the file's
 * header, serves every shape. Vertices are marked off by ringEnds and rings by shapeEnds, and
 * LoadShape walks these two levels back.
 */
#include "GridRings.h"

#include <shapefil.h>

#include <stdexcept>
#include <utility>

#include "geometry/GridScaling.h"
#include "input/ShapeFileReader.h"
#include "input/ShapeParts.h"
#include "input/ShapelibView.h"

namespace kernmark::bench {

GridRings LoadGridRings(const std::string& shp) {
    const ShapeFile h = OpenShapeFile(shp);
    if (!h) throw std::runtime_error("cannot open " + shp);
    int count = 0;
    int type = 0;
    double minBound[4];
    double maxBound[4];
    SHPGetInfo(h.get(), &count, &type, minBound, maxBound);
    const double xy[4] = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
    GridRings g;
    g.scaleFactor = ChooseScaleFactor(LargestAbsoluteBound(xy, 4));
    PartRanges parts;
    for (int k = 0; k < count; ++k) {
        SHPObject* o = SHPReadObject(h.get(), k);
        if (!o) throw std::runtime_error("cannot read shape " + std::to_string(k));
        parts.Find(ViewOf(*o));
        for (const auto& [begin, end] : parts.Ranges()) {
            for (int j = begin; j < end; ++j) {
                g.x.push_back(ScaleCoordinate(o->padfX[j], g.scaleFactor));
                g.y.push_back(ScaleCoordinate(o->padfY[j], g.scaleFactor));
            }
            g.ringEnds.push_back(g.x.size());
        }
        // A shape without rings repeats the previous end, so shape numbers still match the file's.
        g.shapeEnds.push_back(g.ringEnds.size());
        SHPDestroyObject(o);
    }
    return g;
}

// With ringEnds {5, 9, 14} and shapeEnds {2, 3}, shape 1 starts at ring 2 and vertex 9 and has one
// ring of 5 vertices. k must be below shapeEnds.size().
void LoadShape(const GridRings& g, std::size_t k, RingSet& rings) {
    rings.Clear();
    std::size_t ring = k > 0 ? g.shapeEnds[k - 1] : 0;
    std::size_t vertex = ring > 0 ? g.ringEnds[ring - 1] : 0;
    for (; ring < g.shapeEnds[k]; ++ring) {
        rings.AddRing(g.ringEnds[ring] - vertex, [&](std::size_t j) {
            return std::pair{g.x[vertex + j], g.y[vertex + j]};
        });
        vertex = g.ringEnds[ring];
    }
}

}  // namespace kernmark::bench
