#include "CellBound.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "EdgeMath.h"

namespace kernmark {

namespace {

constexpr int kMost = 4;

double Least(const EdgeBound* f, int k, double u, double v) {
    double least = f[0].e + f[0].gx * u + f[0].gy * v;
    for (int i = 1; i < k; ++i) least = std::min(least, f[i].e + f[i].gx * u + f[i].gy * v);
    return least;
}

// One bound at four points, in Least's order of operations.
__attribute__((target("avx2"))) inline __m256d BoundAt(const EdgeBound& b, __m256d u, __m256d v) {
    return _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(b.e), _mm256_mul_pd(_mm256_set1_pd(b.gx), u)),
                         _mm256_mul_pd(_mm256_set1_pd(b.gy), v));
}

// Least for four points at once. std::min(least, x) is "x < least ? x :
// least", as vminpd(x, least) picks.
__attribute__((target("avx2"))) inline __m256d LeastLanes(const EdgeBound* f, int k, __m256d u, __m256d v) {
    __m256d least = BoundAt(f[0], u, v);
    for (int i = 1; i < k; ++i) least = _mm256_min_pd(BoundAt(f[i], u, v), least);
    return least;
}

// The best value so far and its point, lane by lane.
struct PeakLanes {
    __m256d value, u, v;
};

// `best` raised by those of the four points (u, v) that lie in the cell, by
// Preferred's rule; a point computed from a zero divisor is infinite or not
// a number, and lies in no cell, as the plain form's skipping of it has it.
__attribute__((target("avx2"))) inline void Consider(PeakLanes& best, const EdgeBound* f, int k, __m256d u, __m256d v,
                                                     __m256d h) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, u), h, _CMP_LE_OQ),
                                         _mm256_cmp_pd(_mm256_andnot_pd(sign, v), h, _CMP_LE_OQ));
    const __m256d value = LeastLanes(f, k, u, v);
    const __m256d higher = _mm256_cmp_pd(value, best.value, _CMP_GT_OQ);
    const __m256d level = _mm256_and_pd(
        _mm256_cmp_pd(value, best.value, _CMP_EQ_OQ),
        _mm256_or_pd(_mm256_cmp_pd(u, best.u, _CMP_LT_OQ),
                     _mm256_and_pd(_mm256_cmp_pd(u, best.u, _CMP_EQ_OQ), _mm256_cmp_pd(v, best.v, _CMP_LT_OQ))));
    const __m256d take = _mm256_and_pd(inside, _mm256_or_pd(higher, level));
    best.value = _mm256_blendv_pd(best.value, value, take);
    best.u = _mm256_blendv_pd(best.u, u, take);
    best.v = _mm256_blendv_pd(best.v, v, take);
}

// Whether (value, u, v) is to be preferred to `best`: higher, or as high and first by u, then v.
bool Preferred(double value, double u, double v, const CellPeak& best) {
    if (value != best.value) return value > best.value;
    return u != best.u ? u < best.u : v < best.v;
}

}  // namespace

EdgeBound EdgeBoundOver(const RingSet::Edge& e, double distance, double x, double y, double h) {
    double qx = 0;
    double qy = 0;
    NearestPointOnEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, x, y, qx, qy);
    const double nx = (x - qx) / distance;
    const double ny = (y - qy) / distance;
    // Where every point of the cell has its nearest point inside the edge,
    // on the same side, the distance is the line's: linear, exactly.
    const double t = ProjectionOnEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, x, y);
    const double spread = h * (std::fabs(e.dx) + std::fabs(e.dy)) * e.inverse;
    const bool alongTheLine = t - spread > 0 && t + spread < 1 && distance > h * (std::fabs(nx) + std::fabs(ny));
    return {alongTheLine ? distance : distance + h * h / distance, nx, ny};
}

CellPeak CellBound(const EdgeBound* edges, int k, double h) {
    const EdgeBound* f = edges;
    k = std::min(k, kMost);

    CellPeak best{-std::numeric_limits<double>::infinity(), 0, 0};
    auto consider = [&](double u, double v) {
        if (!(std::fabs(u) <= h && std::fabs(v) <= h)) return;
        const double value = Least(f, k, u, v);
        if (Preferred(value, u, v, best)) best = {value, u, v};
    };
    for (const double u : {-h, h})
        for (const double v : {-h, h}) consider(u, v);
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) {
            // Where bounds i and j are equal: a u + b v = c.
            const double a = f[i].gx - f[j].gx;
            const double b = f[i].gy - f[j].gy;
            const double c = f[j].e - f[i].e;
            for (const double side : {-h, h}) {
                if (b != 0) consider(side, (c - a * side) / b);
                if (a != 0) consider((c - b * side) / a, side);
            }
            for (int m = j + 1; m < k; ++m) {
                const double a2 = f[i].gx - f[m].gx;
                const double b2 = f[i].gy - f[m].gy;
                const double c2 = f[m].e - f[i].e;
                const double det = a * b2 - b * a2;
                if (det != 0) consider((c * b2 - b * c2) / det, (a * c2 - c * a2) / det);
            }
        }
    return best;
}

// The lanes of a pair (i, j) are the plain form's four points on the sides:
// (-h, v), (u, -h), (h, v), (u, h); those of a group are the four triples
// of four bounds, in the plain form's order.
__attribute__((target("avx2"))) CellPeak CellBoundByAvx2(const EdgeBound* edges, int k, double h) {
    const EdgeBound* f = edges;
    k = std::min(k, kMost);
    const __m256d hh = _mm256_set1_pd(h);
    PeakLanes best{_mm256_set1_pd(-std::numeric_limits<double>::infinity()), _mm256_setzero_pd(), _mm256_setzero_pd()};
    const __m256d sides = _mm256_setr_pd(-h, -h, h, h);
    Consider(best, f, k, sides, _mm256_setr_pd(-h, h, -h, h), hh);  // the corners
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) {
            const double a = f[i].gx - f[j].gx;
            const double b = f[i].gy - f[j].gy;
            const double c = f[j].e - f[i].e;
            // (c - a side) / b on the lanes of a given u, (c - b side) / a on those of a given v.
            const __m256d other = _mm256_div_pd(
                _mm256_sub_pd(_mm256_set1_pd(c), _mm256_mul_pd(_mm256_setr_pd(a, b, a, b), sides)),
                _mm256_setr_pd(b, a, b, a));
            const __m256d u = _mm256_blend_pd(sides, other, 0b1010);
            const __m256d v = _mm256_blend_pd(other, sides, 0b1010);
            Consider(best, f, k, u, v, hh);
        }
    if (k >= 3) {
        // Triples (0,1,2), (0,1,3), (0,2,3), (1,2,3); with three bounds, the first alone.
        static constexpr int kI[] = {0, 0, 0, 1}, kJ[] = {1, 1, 2, 2}, kM[] = {2, 3, 3, 3};
        alignas(32) double a[4], b[4], c[4], a2[4], b2[4], c2[4];
        for (int t = 0; t < 4; ++t) {
            // Lanes past the bounds there are repeat the first triple.
            const int i = k == 4 ? kI[t] : 0, j = k == 4 ? kJ[t] : 1, m = k == 4 ? kM[t] : 2;
            a[t] = f[i].gx - f[j].gx;
            b[t] = f[i].gy - f[j].gy;
            c[t] = f[j].e - f[i].e;
            a2[t] = f[i].gx - f[m].gx;
            b2[t] = f[i].gy - f[m].gy;
            c2[t] = f[m].e - f[i].e;
        }
        const __m256d va = _mm256_load_pd(a), vb = _mm256_load_pd(b), vc = _mm256_load_pd(c);
        const __m256d va2 = _mm256_load_pd(a2), vb2 = _mm256_load_pd(b2), vc2 = _mm256_load_pd(c2);
        const __m256d det = _mm256_sub_pd(_mm256_mul_pd(va, vb2), _mm256_mul_pd(vb, va2));
        const __m256d u = _mm256_div_pd(_mm256_sub_pd(_mm256_mul_pd(vc, vb2), _mm256_mul_pd(vb, vc2)), det);
        const __m256d v = _mm256_div_pd(_mm256_sub_pd(_mm256_mul_pd(va, vc2), _mm256_mul_pd(vc, va2)), det);
        Consider(best, f, k, u, v, hh);
    }
    alignas(32) double values[4], us[4], vs[4];
    _mm256_store_pd(values, best.value);
    _mm256_store_pd(us, best.u);
    _mm256_store_pd(vs, best.v);
    CellPeak peak{values[0], us[0], vs[0]};
    for (int t = 1; t < 4; ++t)
        if (Preferred(values[t], us[t], vs[t], peak)) peak = {values[t], us[t], vs[t]};
    return peak;
}

}  // namespace kernmark
