#pragma once
// A shape's parts as the run counts them: a part starts at each part start
// met in ascending order while walking the vertices (the count is iPart),
// so a part start out of order, or past the end, ends the counting there.
// The table's scan, the label search, the picture and the checks all take
// their parts from here.

#include <utility>
#include <vector>

#include "ShapeView.h"

namespace kernmark {

class PartRanges {
public:
    // The parts of `shape`, replacing those found before.
    void Find(const ShapeView& shape);

    // The vertex ranges [begin, end) of the parts with vertices, in order.
    const std::vector<std::pair<int, int>>& Ranges() const { return ranges_; }
    // 1 + the part starts met: the table's iPart.
    int Counter() const { return counter_; }
    // Whether vertex 0 is itself a part start met (a declared start of 0
    // after the first), so that the first range begins at a part start.
    bool FirstAtPartStart() const { return firstAtPartStart_; }

private:
    std::vector<std::pair<int, int>> ranges_;
    int counter_ = 1;
    bool firstAtPartStart_ = false;
};

}  // namespace kernmark
