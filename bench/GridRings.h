#pragma once
// Every shape of a shapefile as the label finder is given it, its rings on
// the grid, read once so that the bench times the placing alone; and the
// loop that hands them to a finder one shape at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/LabelFinder.h"

namespace kernmark::bench {

struct GridRings {
    double scaleFactor = 1;
    std::vector<std::int32_t> x, y;
    std::vector<std::size_t> ringEnds;   // one past each ring's last vertex
    std::vector<std::size_t> shapeEnds;  // one past each shape's last ring
};

// Throws std::runtime_error where the file or a shape cannot be read.
GridRings LoadGridRings(const std::string& shp);

// Shape k's rings into `rings` (cleared first), as the finder is given them.
void LoadShape(const GridRings& g, std::size_t k, RingSet& rings);

// Every shape loaded into `finder` in turn and searched by `search`; what
// `measure` takes of each result (0 without a point).
template <typename Search, typename Measure>
std::vector<double> SearchEveryShape(const GridRings& g, LabelFinder& finder, Search search, Measure measure) {
    std::vector<double> values;
    values.reserve(g.shapeEnds.size());
    for (std::size_t k = 0; k < g.shapeEnds.size(); ++k) {
        LoadShape(g, k, finder.Rings());
        const std::optional<LabelPoint> found = search(finder);
        values.push_back(found ? measure(*found) : 0.0);
    }
    return values;
}

}  // namespace kernmark::bench
