#pragma once
// A shape's parts as rings on the grid, for the label finder.

#include <utility>
#include <vector>

#include "geometry/RingSet.h"
#include "input/ShapeView.h"

namespace kernmark {

// Each vertex of `parts` (PartRanges::Ranges) scaled as the run scales it,
// one ring a part. Clears `rings` first.
void FeedLabelRings(RingSet& rings, const ShapeView& shape, const std::vector<std::pair<int, int>>& parts,
                    double scaleFactor);

}  // namespace kernmark
