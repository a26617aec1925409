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
// kLipschitz * e. A point farther than Reach(within) from p along either
// axis is farther than `within` from it; MayBeWithin(), in doubles, is false
// only where the segment is farther than `within` (which the caller has
// widened by the doubles' error).
struct EuclideanNorm {
    static constexpr long double kLipschitz = 2;

    double ReachX(double within) const { return within; }
    double ReachY(double within) const { return within; }

    bool MayBeWithin(double ux, double uy, double vx, double vy, double within) const {
        const double along = ux * vx + uy * vy;
        const double vv = vx * vx + vy * vy;
        const double w2 = within * within;
        if (along <= 0) return ux * ux + uy * uy <= w2;
        if (along >= vv) return (ux - vx) * (ux - vx) + (uy - vy) * (uy - vy) <= w2;
        const double cross = ux * vy - uy * vx;
        return cross * cross <= w2 * vv;
    }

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

// The box's norm: the box of half-sides w s and h s centred at p fits while
// s is at most max(|dx| / w, |dy| / h) to every edge, with the shorter of
// w and h one, as the box search takes them, so that W() s and H() s are
// the half sides. A change of e in each coordinate of u and v changes the
// distance by at most e / min(w, h) for u and as much again for v.
class BoxDistance {
public:
    // The label's shape, width to height (both > 0).
    BoxDistance(double width, double height)
        : w_(width / std::min(width, height)), h_(height / std::min(width, height)) {}

    static constexpr long double kLipschitz = 2;

    double W() const { return w_; }
    double H() const { return h_; }

    // An edge beyond the box of half sides w within, h within along an
    // axis is farther than `within`; nearer ones are measured.
    double ReachX(double within) const { return within * w_; }
    double ReachY(double within) const { return within * h_; }
    bool MayBeWithin(double, double, double, double, double) const { return true; }

    long double Lower(long double ux, long double uy, long double vx, long double vy) const {
        // Beside an axis-parallel edge the distance is a coordinate's
        // difference over a side, exact where the quotient is: a
        // rectangle's box is its sides themselves.
        if (vy == 0 && vx != 0 && (vx > 0 ? ux > 0 && ux < vx : ux < 0 && ux > vx))
            if (const std::optional<long double> q = ExactQuotient(std::fabs(uy), h_)) return *q;
        if (vx == 0 && vy != 0 && (vy > 0 ? uy > 0 && uy < vy : uy < 0 && uy > vy))
            if (const std::optional<long double> q = ExactQuotient(std::fabs(ux), w_)) return *q;
        // p - (a + t v), its axes divided by the sides, is (a0 - t a1, b0 - t b1).
        const long double a0 = ux / w_, b0 = uy / h_, a1 = vx / w_, b1 = vy / h_;
        // The larger of two absolute values of linear functions is convex;
        // over the whole line its least is the dual norm's formula,
        // |a0 b1 - a1 b0| / (|a1| + |b1|), reached at t below. Where that t
        // lies outside [0, 1] the least over the edge is at an end.
        const long double dual = std::fabs(a1) + std::fabs(b1);
        long double least;
        const long double t = dual > 0 ? ((a1 >= 0 ? a0 : -a0) + (b1 >= 0 ? b0 : -b0)) / dual : -1;
        if (t >= 0 && t <= 1)
            least = std::fabs(a0 * b1 - a1 * b0) / dual;
        else
            least = std::min(std::max(std::fabs(a0), std::fabs(b0)), std::max(std::fabs(a0 - a1), std::fabs(b0 - b1)));
        // The rounding, all within 2^-60 of the terms' sizes (w and h are at
        // least one): of the quotients, the cross product and its division,
        // each a few units of the 64-bit significand; and where a t rounded
        // across 0 or 1 chose an end, the end's excess, at most the slope
        // |a1| + |b1| times t's error, a few units of 2^-64 of
        // (|a0| + |b0|) / (|a1| + |b1|). The line's formula itself is never
        // above the edge's distance, nearest point inside or not.
        const long double scale = std::fabs(ux) + std::fabs(uy) + std::fabs(vx) + std::fabs(vy);
        return least - scale * 0x1p-58L;
    }

private:
    // n / d where the long double quotient is exact (the remainder, by a
    // fused multiply-add, is zero).
    static std::optional<long double> ExactQuotient(long double n, double d) {
        const long double q = n / d;
        if (std::fma(q, static_cast<long double>(d), -n) != 0) return std::nullopt;
        return q;
    }

    double w_, h_;
};

// a b for non-negative doubles, as the largest double not above the exact
// product: the sizes that are a distance times a side or a unit stay below
// the truth.
inline double ProductNotAbove(double a, double b) {
    long double p = static_cast<long double>(a) * b;
    // The fused remainder's sign is the exact product's side of p.
    if (std::fma(static_cast<long double>(a), static_cast<long double>(b), -p) < 0)
        p = std::nextafter(p, -std::numeric_limits<long double>::infinity());
    return DoubleNotAbove(p);
}

// The least distance, by `norm`, from p to an edge of `rings` (each a range
// of vertices begin .. end - 1 of x and y, closed on its first vertex where
// it does not end there), with x multiplied by `xScale` (1: the file's own
// units); none without an edge. Never above the exact distance.
//
// `within`, where the caller knows it, bounds the answer from above (the
// label search's clearance on the grid, and what the grid's rounding may
// have moved an edge): an edge whose box lies farther along an axis is
// passed over, so that a shape of millions of edges measures only the few
// near its point. Where none is that near, every edge is measured after all.
template <typename Norm = EuclideanNorm>
std::optional<double> FileClearance(const double* x, const double* y, const std::vector<std::pair<int, int>>& rings,
                                    double px, double py, double xScale = 1, const Norm& norm = Norm(),
                                    double within = std::numeric_limits<double>::infinity()) {
    long double least = std::numeric_limits<long double>::infinity();
    bool any = false;
    const long double s = xScale;
    // The band in doubles, in the file's units; its rounding, far below
    // this margin, can only keep an edge it might have passed over.
    const double reachX = norm.ReachX(within) / xScale * (1 + 0x1p-30);
    const double reachY = norm.ReachY(within) * (1 + 0x1p-30);
    const double lowX = px - reachX, highX = px + reachX, lowY = py - reachY, highY = py + reachY;
    // The doubles' error in an edge's distance within the band: a few units
    // of 2^-52 of the coordinates' sizes there, taken with room to spare.
    const double wide = within * (1 + 0x1p-30) + ((std::fabs(px) + reachX) * xScale + std::fabs(py) + reachY) * 0x1p-40;
    auto edge = [&](int i, int j) {
        // Both ends beyond the band on one side: the whole edge is.
        if ((y[i] < lowY && y[j] < lowY) || (y[i] > highY && y[j] > highY)) return;
        if ((x[i] < lowX && x[j] < lowX) || (x[i] > highX && x[j] > highX)) return;
        if (within < std::numeric_limits<double>::infinity() &&
            !norm.MayBeWithin((px - x[i]) * xScale, py - y[i], (x[j] - x[i]) * xScale, y[j] - y[i], wide))
            return;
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
            const long double extent = (std::fabs(static_cast<long double>(px)) + std::fabs(x[i]) + std::fabs(x[j])) *
                                           s +
                                       std::fabs(static_cast<long double>(py)) + std::fabs(y[i]) + std::fabs(y[j]);
            d -= Norm::kLipschitz * extent * 0x1p-61L;
        }
        least = std::min(least, d);
        any = true;
    };
    for (const auto& [begin, end] : rings) {
        if (end - begin < 2) continue;
        for (int i = begin; i + 1 < end; ++i) edge(i, i + 1);
        if (x[end - 1] != x[begin] || y[end - 1] != y[begin]) edge(end - 1, begin);
    }
    if (!any) {
        if (within == std::numeric_limits<double>::infinity()) return std::nullopt;
        return FileClearance(x, y, rings, px, py, xScale, norm);
    }
    return DoubleNotAbove(std::max<long double>(least, 0));
}

}  // namespace kernmark
