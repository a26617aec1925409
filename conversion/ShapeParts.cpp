/*
 * Cuts a shape's vertices into index ranges, one for each counted part, and copies such ranges
 * into rings on the grid. FeedLabelRings expects the ranges that ShapeParts filled for the same
 * shape.
 */
#include "ShapeParts.h"

#include "geometry/GridScaling.h"

namespace kernmark {

void ShapeParts(const SHPObject& shape, std::vector<std::pair<int, int>>& parts) {
    parts.clear();
    int begin = 0;
    int p = 1;
    for (int j = 0; j < shape.nVertices; ++j) {
        if (p < shape.nParts && j == shape.panPartStart[p]) {
            // Only a second part starting at 0 is empty here: starts 0, 0, 4 with 9 vertices give
            // [0, 4) and [4, 9).
            if (j > begin) parts.emplace_back(begin, j);
            begin = j;
            ++p;
        }
    }
    if (shape.nVertices > begin) parts.emplace_back(begin, shape.nVertices);
}

void FeedLabelRings(RingSet& rings, const SHPObject& shape, const std::vector<std::pair<int, int>>& parts,
                    double scaleFactor) {
    rings.Clear();
    for (const auto& [begin, end] : parts) {
        for (int j = begin; j < end; ++j)
            rings.AddVertex(ScaleCoordinate(shape.padfX[j], scaleFactor), ScaleCoordinate(shape.padfY[j], scaleFactor));
        rings.EndRing();
    }
}

}  // namespace kernmark
