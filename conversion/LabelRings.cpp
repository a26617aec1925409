#include "LabelRings.h"

#include "geometry/GridScaling.h"

namespace kernmark {

void FeedLabelRings(RingSet& rings, const ShapeView& shape, const std::vector<std::pair<int, int>>& parts,
                    double scaleFactor) {
    rings.Clear();
    for (const auto& [begin, end] : parts)
        rings.AddRing(static_cast<std::size_t>(end - begin), [&](std::size_t j) {
            const auto k = static_cast<std::size_t>(begin) + j;
            return std::pair{ScaleCoordinate(shape.x[k], scaleFactor), ScaleCoordinate(shape.y[k], scaleFactor)};
        });
}

}  // namespace kernmark
