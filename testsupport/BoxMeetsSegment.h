#pragma once
// The tests' own measure of a box against an edge, independent of the box
// search: the box of half-sides hw, hh centred at the origin meets the
// segment a-b where clipping the segment to it (Liang and Barsky) leaves
// something. In long double; a caller halves an interval of scales with it
// to find a box distance, and takes the segment relative to the box's
// centre, so that exact differences of nearby doubles keep the clipping's
// rounding small.

#include <algorithm>

namespace kernmark::testing {

inline bool BoxMeetsSegment(long double hw, long double hh, long double ax, long double ay, long double bx,
                            long double by) {
    long double t0 = 0, t1 = 1;
    const long double dx = bx - ax, dy = by - ay;
    const long double p[4] = {-dx, dx, -dy, dy};
    const long double q[4] = {ax + hw, hw - ax, ay + hh, hh - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const long double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace kernmark::testing
