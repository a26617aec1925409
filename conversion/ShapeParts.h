#pragma once
// A shape's parts as the run counts them: a part starts at each part start
// met in ascending order while walking the vertices (the count is iPart),
// so a part start out of order, or past the end, ends the counting there.

#include <shapefil.h>

#include <utility>
#include <vector>

#include "geometry/RingSet.h"

namespace kernmark {

// The vertex ranges [begin, end) of the parts with vertices, in order.
void ShapeParts(const SHPObject& shape, std::vector<std::pair<int, int>>& parts);

// The parts as rings on the grid for the label finder, each vertex scaled
// as the run scales it. Clears `rings` first.
void FeedLabelRings(RingSet& rings, const SHPObject& shape, const std::vector<std::pair<int, int>>& parts,
                    double scaleFactor);

}  // namespace kernmark
