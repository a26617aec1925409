#include "NearEdges.h"

#include <immintrin.h>

#include <cstdint>
#include <limits>

#include "ClearanceNorm.h"
#include "EdgeLanes.h"

namespace kernmark {

namespace {

// The entries from k on, one at a time, as DistanceSquaredToEdge computes them.
double MeasureRest(const double* ax, const double* ay, const double* dx, const double* dy, const double* inverse,
                   std::uint32_t k, std::uint32_t n, double px, double py, double* squared, double least) {
    for (; k < n; ++k) {
        squared[k] = DistanceSquaredToEdge(ax[k], ay[k], dx[k], dy[k], inverse[k], px, py);
        least = squared[k] < least ? squared[k] : least;
    }
    return least;
}

// Of a group's lanes, the first at or below `enough`.
template <std::size_t N>
double FirstWithin(const double (&lanes)[N], double enough) {
    for (const double v : lanes)
        if (v <= enough) return v;
    return lanes[N - 1];
}

double MeasureBySse2(const double* ax, const double* ay, const double* dx, const double* dy, const double* inverse,
                     std::uint32_t n, double px, double py, double* squared, double enough) {
    const __m128d x = _mm_set1_pd(px);
    const __m128d y = _mm_set1_pd(py);
    const __m128d zero = _mm_setzero_pd();
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d stop = _mm_set1_pd(enough);
    __m128d least2 = _mm_set1_pd(std::numeric_limits<double>::infinity());
    std::uint32_t k = 0;
    for (; k + 2 <= n; k += 2) {
        const __m128d eax = _mm_loadu_pd(ax + k);
        const __m128d eay = _mm_loadu_pd(ay + k);
        const __m128d edx = _mm_loadu_pd(dx + k);
        const __m128d edy = _mm_loadu_pd(dy + k);
        __m128d t = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(x, eax), edx), _mm_mul_pd(_mm_sub_pd(y, eay), edy)),
                               _mm_loadu_pd(inverse + k));
        // maxpd gives its second operand where the first is not greater, as "t > 0 ? t : 0" does.
        t = _mm_min_pd(_mm_max_pd(t, zero), one);
        const __m128d ex = _mm_sub_pd(x, _mm_add_pd(eax, _mm_mul_pd(t, edx)));
        const __m128d ey = _mm_sub_pd(y, _mm_add_pd(eay, _mm_mul_pd(t, edy)));
        const __m128d d = _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
        _mm_storeu_pd(squared + k, d);
        least2 = _mm_min_pd(least2, d);
        if (_mm_movemask_pd(_mm_cmple_pd(d, stop)) != 0) {
            double lanes[2];
            _mm_storeu_pd(lanes, d);
            return FirstWithin(lanes, enough);
        }
    }
    double lanes[2];
    _mm_storeu_pd(lanes, least2);
    return MeasureRest(ax, ay, dx, dy, inverse, k, n, px, py, squared, lanes[0] < lanes[1] ? lanes[0] : lanes[1]);
}

// A group of four distances into `squared` and into the least so far;
// true, with the first of them at or below `enough` in `within`, where the
// measuring may stop.
__attribute__((target("avx2"))) inline bool KeepGroup(__m256d d, double* squared, __m256d& least4, __m256d stop,
                                                      double enough, double& within) {
    _mm256_storeu_pd(squared, d);
    least4 = _mm256_min_pd(least4, d);
    if (_mm256_movemask_pd(_mm256_cmp_pd(d, stop, _CMP_LE_OQ)) == 0) return false;
    double lanes[4];
    _mm256_storeu_pd(lanes, d);
    within = FirstWithin(lanes, enough);
    return true;
}

// The same four lanes at a time: vminpd and vmaxpd pick as minpd and maxpd
// do, and nothing is fused, so every lane's value is the SSE2 path's.
__attribute__((target("avx2"))) double MeasureByAvx2(const double* ax, const double* ay, const double* dx,
                                                     const double* dy, const double* inverse, std::uint32_t n,
                                                     double px, double py, double* squared, double enough) {
    const __m256d x = _mm256_set1_pd(px);
    const __m256d y = _mm256_set1_pd(py);
    const __m256d stop = _mm256_set1_pd(enough);
    __m256d least4 = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    std::uint32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d d = DistanceSquaredToEdges(_mm256_loadu_pd(ax + k), _mm256_loadu_pd(ay + k),
                                                 _mm256_loadu_pd(dx + k), _mm256_loadu_pd(dy + k),
                                                 _mm256_loadu_pd(inverse + k), x, y);
        double within = 0;
        if (KeepGroup(d, squared + k, least4, stop, enough, within)) return within;
    }
    if (k < n) {
        // The last one to three entries as one more group: the lanes past
        // the end are neither read nor written, and count as infinitely far.
        const __m256i valid = _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(n - k)),
                                                 _mm256_setr_epi64x(0, 1, 2, 3));
        const __m256d d = _mm256_blendv_pd(
            _mm256_set1_pd(std::numeric_limits<double>::infinity()),
            DistanceSquaredToEdges(_mm256_maskload_pd(ax + k, valid), _mm256_maskload_pd(ay + k, valid),
                                   _mm256_maskload_pd(dx + k, valid), _mm256_maskload_pd(dy + k, valid),
                                   _mm256_maskload_pd(inverse + k, valid), x, y),
            _mm256_castsi256_pd(valid));
        _mm256_maskstore_pd(squared + k, valid, d);
        least4 = _mm256_min_pd(least4, d);
    }
    return LeastLane(least4);
}

// The lanes' BoxNorm::At: t clamped as "t > 0 ? t : 0" and "t < 1 ? t : 1"
// (maxpd and minpd pick so), then the larger of the two absolute values.
__attribute__((target("avx2"))) inline __m256d BoxAt(__m256d ux, __m256d uy, __m256d vx, __m256d vy, __m256d t) {
    const __m256d sign = _mm256_set1_pd(-0.0);
    t = _mm256_min_pd(_mm256_max_pd(t, _mm256_setzero_pd()), _mm256_set1_pd(1.0));
    const __m256d x = _mm256_andnot_pd(sign, _mm256_add_pd(ux, _mm256_mul_pd(t, vx)));
    const __m256d y = _mm256_andnot_pd(sign, _mm256_add_pd(uy, _mm256_mul_pd(t, vy)));
    // std::max(x, y) is "x < y ? y : x"; maxpd gives y unless x > y: the same value either way.
    return _mm256_max_pd(x, y);
}

// For each set of kept lanes of a group of four (bit j for lane j), the
// 32-bit halves that bring the kept doubles to the front, in their order.
struct KeepOrders {
    std::int32_t lanes[16][8];
    std::uint32_t kept[16];
};

constexpr KeepOrders MakeKeepOrders() {
    KeepOrders orders{};
    for (int mask = 0; mask < 16; ++mask) {
        int n = 0;
        for (int j = 0; j < 4; ++j)
            if ((mask >> j) & 1) {
                orders.lanes[mask][2 * n] = 2 * j;
                orders.lanes[mask][2 * n + 1] = 2 * j + 1;
                ++n;
            }
        orders.kept[mask] = static_cast<std::uint32_t>(n);
    }
    return orders;
}

constexpr KeepOrders kKeepOrders = MakeKeepOrders();

__attribute__((target("avx2"))) inline void StoreKept(double* to, __m256d values, __m256i order) {
    _mm256_storeu_pd(to, _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(values), order)));
}

}  // namespace

// Each group writes four entries at `to`, of which the kept ones count: the
// room AppendCopies made holds them, and the entries read lie before size_.
__attribute__((target("avx2"))) void NearEdges::AppendCopiesByAvx2(std::uint32_t begin, std::uint32_t end,
                                                                   const double* squared, double within) {
    const __m256d limit = _mm256_set1_pd(within);
    std::uint32_t to = size_;
    std::uint32_t k = begin;
    for (; k + 4 <= end; k += 4) {
        const __m256d near = _mm256_loadu_pd(squared + (k - begin));
        // As "squared <= within": false for NaN.
        const int mask = _mm256_movemask_pd(_mm256_cmp_pd(near, limit, _CMP_LE_OQ));
        const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeepOrders.lanes[mask]));
        StoreKept(ax_.data() + to, _mm256_loadu_pd(ax_.data() + k), order);
        StoreKept(ay_.data() + to, _mm256_loadu_pd(ay_.data() + k), order);
        StoreKept(dx_.data() + to, _mm256_loadu_pd(dx_.data() + k), order);
        StoreKept(dy_.data() + to, _mm256_loadu_pd(dy_.data() + k), order);
        StoreKept(inverse_.data() + to, _mm256_loadu_pd(inverse_.data() + k), order);
        StoreKept(squared_.data() + to, near, order);
        std::uint32_t at = to;
        for (std::uint32_t j = 0; j < 4; ++j) {
            index_[at] = index_[k + j];
            at += static_cast<std::uint32_t>(mask >> j) & 1;
        }
        to += kKeepOrders.kept[mask];
    }
    size_ = to;
    AppendCopiesFrom(k, begin, end, squared, within);
}

__attribute__((target("avx2"))) double NearEdges::MeasureBoxesByAvx2(const BoxNorm& norm, std::uint32_t begin,
                                                                     std::uint32_t end, double px, double py,
                                                                     double* squared, double enough) const {
    const __m256d x = _mm256_set1_pd(px);
    const __m256d y = _mm256_set1_pd(py);
    const __m256d iw = _mm256_set1_pd(norm.InverseW());
    const __m256d ih = _mm256_set1_pd(norm.InverseH());
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d stop = _mm256_set1_pd(enough);
    __m256d least4 = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    const std::uint32_t n = end - begin;
    std::uint32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const std::uint32_t at = begin + k;
        const __m256d ux = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(ax_.data() + at), x), iw);
        const __m256d uy = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(ay_.data() + at), y), ih);
        const __m256d vx = _mm256_mul_pd(_mm256_loadu_pd(dx_.data() + at), iw);
        const __m256d vy = _mm256_mul_pd(_mm256_loadu_pd(dy_.data() + at), ih);
        // std::min(a, b) is "b < a ? b : a"; minpd gives b unless a < b: the same value either way.
        __m256d least = _mm256_min_pd(BoxAt(ux, uy, vx, vy, zero), BoxAt(ux, uy, vx, vy, one));
        const __m256d apart = _mm256_sub_pd(vx, vy);
        const __m256d atApart = BoxAt(ux, uy, vx, vy, _mm256_div_pd(_mm256_sub_pd(uy, ux), apart));
        least = _mm256_blendv_pd(least, _mm256_min_pd(least, atApart), _mm256_cmp_pd(apart, zero, _CMP_NEQ_UQ));
        const __m256d together = _mm256_add_pd(vx, vy);
        const __m256d atTogether = BoxAt(
            ux, uy, vx, vy, _mm256_div_pd(_mm256_xor_pd(_mm256_add_pd(ux, uy), _mm256_set1_pd(-0.0)), together));
        least = _mm256_blendv_pd(least, _mm256_min_pd(least, atTogether), _mm256_cmp_pd(together, zero, _CMP_NEQ_UQ));
        const __m256d d = _mm256_mul_pd(least, least);
        double within = 0;
        if (KeepGroup(d, squared + k, least4, stop, enough, within)) return within;
    }
    double result = LeastLane(least4);
    for (; k < n; ++k) {
        const std::uint32_t at = begin + k;
        squared[k] = norm.EdgeSquared({ax_[at], ay_[at], dx_[at], dy_[at], inverse_[at]}, px, py);
        result = squared[k] < result ? squared[k] : result;
    }
    return result;
}

double NearEdges::Measure(std::uint32_t begin, std::uint32_t end, double px, double py, double* squared,
                          double enough) const {
    const double* ax = ax_.data() + begin;
    const double* ay = ay_.data() + begin;
    const double* dx = dx_.data() + begin;
    const double* dy = dy_.data() + begin;
    const double* inverse = inverse_.data() + begin;
    return avx2_ ? MeasureByAvx2(ax, ay, dx, dy, inverse, end - begin, px, py, squared, enough)
                 : MeasureBySse2(ax, ay, dx, dy, inverse, end - begin, px, py, squared, enough);
}

}  // namespace kernmark
