/*
 * Copies each index range of the shape's vertex arrays into the ring set through a callback that
 * scales one vertex at a time.
 */
#include "LabelRings.h"

#include "geometry/GridScaling.h"

namespace kernmark {

void FeedLabelRings(RingSet& rings, const ShapeView& shape, const std::vector<std::pair<int, int>>& parts,
                    double scaleFactor) {
    rings.Clear();
    for (const std::pair<int, int>& part : parts) {
        // A copy, not the structured binding: clang's lambdas cannot capture those.
        const auto begin = static_cast<std::size_t>(part.first);
        // The range's end is exclusive: {5, 9} gives four vertices, j = 0..3 reading indices 5 to
        // 8.
        rings.AddRing(static_cast<std::size_t>(part.second - part.first), [&](std::size_t j) {
            const std::size_t k = begin + j;
            return std::pair{ScaleCoordinate(shape.x[k], scaleFactor), ScaleCoordinate(shape.y[k], scaleFactor)};
        });
    }
}

}  // namespace kernmark
