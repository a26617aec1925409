#pragma once

#include <cstdint>

namespace kernmark {

// A point of the grid the label search found, and its clearance.
struct GridSpot {
    std::int64_t x, y;  // relative to the ring set's origin
    double distance;    // to the nearest edge, in grid units
};

}  // namespace kernmark
