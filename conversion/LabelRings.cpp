#include "LabelRings.h"

#include "geometry/GridScaling.h"

namespace kernmark {

void FeedLabelRings(RingSet& rings, const ShapeView& shape, const std::vector<std::pair<int, int>>& parts,
                    double scaleFactor) {
    rings.Clear();
    for (const auto& [begin, end] : parts) {
        for (int j = begin; j < end; ++j)
            rings.AddVertex(ScaleCoordinate(shape.x[j], scaleFactor), ScaleCoordinate(shape.y[j], scaleFactor));
        rings.EndRing();
    }
}

}  // namespace kernmark
