#pragma once
// How far a printed point is from a shape's own edges, in the file's
// coordinates rather than as they were rounded onto the grid: the sizes a
// table gives (a circle's radius) are the file's. The grid rounding moves
// every vertex by up to half a grid unit, so a distance measured on the grid
// can exceed the true one; this one never does. It is worked in extended
// precision and then lowered by a bound on everything rounding may have
// added, so the double it gives is at most the exact distance.
//
// The norm is a parameter: the Euclidean one (a circle), or another whose
// ball is the label's shape (a box, where the half-sides scale the axes).

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kernmark {

// The largest double not above v.
inline double DoubleNotAbove(long double v) {
    const auto d = static_cast<double>(v);
    return static_cast<long double>(d) > v ? std::nextafter(d, -std::numeric_limits<double>::infinity()) : d;
}

// a - b for doubles, in extended precision, and whether it is exact: it is
// where adding b back gives a and taking it from a gives b (an inexact
// difference, off by less than half a unit of the 64-bit significand of
// the larger operand, fails one of the two).
inline long double ExtendedDifference(double a, double b, bool& exact) {
    const long double d = static_cast<long double>(a) - b;
    exact = exact && d + b == a && a - d == b;
    return d;
}

// The Euclidean norm. Lower() is at most the distance from p to the segment
// from a to a + v, where u = p - a, for u and v taken as exact; a change of
// e in each coordinate of u and v changes that distance by at most
// kLipschitz * e.
struct EuclideanNorm {
    static constexpr long double kLipschitz = 2;

    long double Lower(long double ux, long double uy, long double vx, long double vy) const {
        // Along an axis-parallel edge, the distance to a point beside it is
        // a coordinate's difference, exactly: a rectangle's clearance is
        // its half side, not the double below it.
        if (vy == 0 && vx != 0 && (vx > 0 ? ux > 0 && ux < vx : ux < 0 && ux > vx)) return std::fabs(uy);
        if (vx == 0 && vy != 0 && (vy > 0 ? uy > 0 && uy < vy : uy < 0 && uy > vy)) return std::fabs(ux);
        const long double vv = vx * vx + vy * vy;
        long double t = vv > 0 ? (ux * vx + uy * vy) / vv : 0;
        t = std::clamp<long double>(t, 0, 1);
        const long double wx = ux - t * vx;
        const long double wy = uy - t * vy;
        // Whatever t is, a + t v lies on the segment, so the exact |w| is no
        // less than the distance; its rounding, a few units of the 64-bit
        // significand of the largest term, is taken off.
        const long double w = std::sqrt(wx * wx + wy * wy);
        const long double scale = std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy);
        return w - scale * 0x1p-58L;
    }
};

// The least distance, by `norm`, from p to an edge of `rings` (each a range
// of vertices begin .. end - 1 of x and y, closed on its first vertex where
// it does not end there), with x multiplied by `xScale` (1: the file's own
// units); none without an edge. Never above the exact distance.
template <typename Norm = EuclideanNorm>
std::optional<double> FileClearance(const double* x, const double* y, const std::vector<std::pair<int, int>>& rings,
                                    double px, double py, double xScale = 1, const Norm& norm = Norm()) {
    long double least = std::numeric_limits<long double>::infinity();
    bool any = false;
    const long double s = xScale;
    auto edge = [&](int i, int j) {
        bool exact = true;
        long double ux = ExtendedDifference(px, x[i], exact);
        const long double uy = ExtendedDifference(py, y[i], exact);
        long double vx = ExtendedDifference(x[j], x[i], exact);
        const long double vy = ExtendedDifference(y[j], y[i], exact);
        if (xScale != 1) {
            ux *= s;
            vx *= s;
            exact = false;
        }
        long double d = norm.Lower(ux, uy, vx, vy);
        // An inexact difference is off by at most a unit of the 64-bit
        // significand of its larger operand, the frame's product by one of
        // its own: all within 2^-62 of the coordinates' sizes.
        if (!exact) {
            const long double size = (std::fabs(static_cast<long double>(px)) + std::fabs(x[i]) + std::fabs(x[j])) * s +
                                     std::fabs(static_cast<long double>(py)) + std::fabs(y[i]) + std::fabs(y[j]);
            d -= Norm::kLipschitz * size * 0x1p-61L;
        }
        least = std::min(least, d);
        any = true;
    };
    for (const auto& [begin, end] : rings) {
        if (end - begin < 2) continue;
        for (int i = begin; i + 1 < end; ++i) edge(i, i + 1);
        if (x[end - 1] != x[begin] || y[end - 1] != y[begin]) edge(end - 1, begin);
    }
    if (!any) return std::nullopt;
    return DoubleNotAbove(std::max<long double>(least, 0));
}

}  // namespace kernmark
