#pragma once
// The table's inside point: the middle line of the shape's box, then twelve
// more lines at fixed heights until one finds a stretch.

#include <array>
#include <cstdint>

#include "geometry/Finder.h"

namespace kernmark {

// After the middle line, these heights are tried in turn: pairs closing in
// from the top and bottom, then ever nearer the edges of the box.
inline constexpr std::array<double, 12> kRetryFractions = {
    0.75, 0.25, 0.8, 0.2, 0.6, 0.4, 0.8571428571428571, 0.14285714285714285, 0.99, 0.01, 0.999, 0.001};

// True when a line found an inside point; X and Y hold what the last line left.
template <typename Limits>
bool FindInsidePoint(Finder<Limits>& finder, std::int32_t& X, std::int32_t& Y) {
    if (finder.FindCenter(X, Y)) return true;
    for (double f : kRetryFractions)
        if (finder.FindCenterAt(X, Y, f)) return true;
    return false;
}

}  // namespace kernmark
