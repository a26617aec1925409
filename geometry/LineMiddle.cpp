/*
 * Measures every non-empty part in a first pass, then walks the longest one again, summing the
 * same segment lengths in the same order, so the running sum reaches half the total on some
 * segment unless the part has no length.
 */
#include "LineMiddle.h"

#include <cmath>

namespace kernmark {

namespace {

long double SegmentLength(const double* x, const double* y, int i) {
    const long double dx = static_cast<long double>(x[i + 1]) - x[i];
    const long double dy = static_cast<long double>(y[i + 1]) - y[i];
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::optional<MapPoint> MiddleOfLongestPart(const double* x, const double* y,
                                            const std::vector<std::pair<int, int>>& parts) {
    const std::pair<int, int>* longest = nullptr;
    // Starting below zero lets a part of zero length still be chosen, which the final return
    // relies on.
    long double longestLength = -1;
    for (const auto& part : parts) {
        if (part.second <= part.first) continue;
        long double length = 0;
        for (int i = part.first; i + 1 < part.second; ++i) length += SegmentLength(x, y, i);
        if (length > longestLength) {
            longestLength = length;
            longest = &part;
        }
    }
    if (!longest) return std::nullopt;
    const long double half = longestLength / 2;
    long double walked = 0;
    for (int i = longest->first; i + 1 < longest->second; ++i) {
        const long double length = SegmentLength(x, y, i);
        // A segment of no length is stepped over, as t would divide by zero. For (0,0), (4,0),
        // (4,2), half is 3, so t = 0.75 gives (3,0).
        if (length > 0 && walked + length >= half) {
            const long double t = (half - walked) / length;
            return MapPoint{static_cast<double>(x[i] + t * (static_cast<long double>(x[i + 1]) - x[i])),
                            static_cast<double>(y[i] + t * (static_cast<long double>(y[i + 1]) - y[i]))};
        }
        walked += length;
    }
    return MapPoint{x[longest->first], y[longest->first]};
}

}  // namespace kernmark
