#pragma once
// Where a label goes on a line shape: half way along its longest part, on
// the line, in map units. Lengths and the point are computed in extended
// precision from the source coordinates, so the point lies on the segment it
// falls in to within the rounding of its two coordinates to doubles.

#include <optional>
#include <utility>
#include <vector>

namespace kernmark {

struct MapPoint {
    double x, y;
    bool operator==(const MapPoint&) const = default;
};

// `parts` are the vertex ranges [begin, end) of the shape's parts in x and y.
// The longest part (the first of equal ones) gives the point; a part of no
// length (a single vertex, or repeats of one) gives its first vertex. None
// without a vertex.
std::optional<MapPoint> MiddleOfLongestPart(const double* x, const double* y,
                                            const std::vector<std::pair<int, int>>& parts);

}  // namespace kernmark
