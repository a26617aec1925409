#pragma once
// An inside test of our own, independent of the finder: the even-odd rule
// over all rings of a shape, on the scaled integer grid, in exact integer
// arithmetic. It judges the points the conversion writes.

#include <cstdint>
#include <vector>

#include "ShapeFileWriter.h"

namespace kernmark::testing {

struct GridVertex {
    std::int64_t x, y;
};
using GridRing = std::vector<GridVertex>;

// Strictly inside by the even-odd rule: a point on an edge or a vertex is
// not inside. A ring that does not end on its first vertex is closed.
bool InsideOnGrid(const std::vector<GridRing>& rings, GridVertex point);

// The shape and the point in map units, both put on the grid with the
// conversion's own rule (ScaleCoordinate) at `scaleFactor`.
bool InsideOnGrid(const TestShape& shape, double scaleFactor, double x, double y);

}  // namespace kernmark::testing
