#include "EdgesInLanes.h"

#include <immintrin.h>

#include "EdgeMath.h"

namespace kernmark {

void MarkEdgeStarts(const RingSet& rings, const char* pieceRings, std::vector<std::int64_t>& regionStarts,
                    std::vector<std::int64_t>& pieceStarts) {
    regionStarts.assign(rings.VertexCount(), 0);
    pieceStarts.assign(rings.VertexCount(), 0);
    for (int r = 0; r < rings.RingCount(); ++r)
        for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i) {
            regionStarts[i] = -1;
            pieceStarts[i] = !pieceRings || pieceRings[r] ? -1 : 0;
        }
}

// Each lane: no crossing where both ends lie on one side of the row; one
// where both lie right of p; none where both lie left; else the cross
// product's sign by the edge's direction. Nothing is fused, so o is the
// scalar test's value.
__attribute__((target("avx2,popcnt"))) Parity ParityInLanes(const RingSet& rings, const std::int64_t* regionStarts,
                                                            const std::int64_t* pieceStarts, double px, double py) {
    const double* x = rings.X();
    const double* y = rings.Y();
    const auto vertices = static_cast<std::uint32_t>(rings.VertexCount());
    const __m256d p = _mm256_set1_pd(px);
    const __m256d q = _mm256_set1_pd(py);
    const __m256d zero = _mm256_setzero_pd();
    int region = 0;
    int piece = 0;
    std::uint32_t i = 0;
    // Edge i runs from vertex i to i + 1: the group reads vertices i .. i + 4.
    for (; i + 5 <= vertices; i += 4) {
        const __m256d ax = _mm256_loadu_pd(x + i);
        const __m256d ay = _mm256_loadu_pd(y + i);
        const __m256d bx = _mm256_loadu_pd(x + i + 1);
        const __m256d by = _mm256_loadu_pd(y + i + 1);
        const __m256d straddles = _mm256_xor_pd(_mm256_cmp_pd(ay, q, _CMP_GT_OQ), _mm256_cmp_pd(by, q, _CMP_GT_OQ));
        const __m256d right = _mm256_and_pd(_mm256_cmp_pd(ax, p, _CMP_GT_OQ), _mm256_cmp_pd(bx, p, _CMP_GT_OQ));
        const __m256d left = _mm256_and_pd(_mm256_cmp_pd(ax, p, _CMP_LT_OQ), _mm256_cmp_pd(bx, p, _CMP_LT_OQ));
        const __m256d o = _mm256_sub_pd(_mm256_mul_pd(_mm256_sub_pd(bx, ax), _mm256_sub_pd(q, ay)),
                                        _mm256_mul_pd(_mm256_sub_pd(by, ay), _mm256_sub_pd(p, ax)));
        const __m256d sign = _mm256_blendv_pd(_mm256_cmp_pd(o, zero, _CMP_LT_OQ), _mm256_cmp_pd(o, zero, _CMP_GT_OQ),
                                              _mm256_cmp_pd(by, ay, _CMP_GT_OQ));
        const __m256d crosses = _mm256_and_pd(straddles, _mm256_or_pd(right, _mm256_andnot_pd(left, sign)));
        const int regionMask = _mm256_movemask_pd(
            _mm256_and_pd(crosses, _mm256_loadu_pd(reinterpret_cast<const double*>(regionStarts + i))));
        const int pieceMask = _mm256_movemask_pd(_mm256_loadu_pd(reinterpret_cast<const double*>(pieceStarts + i)));
        region += __builtin_popcount(static_cast<unsigned>(regionMask));
        piece += __builtin_popcount(static_cast<unsigned>(regionMask & pieceMask));
    }
    for (; i + 1 < vertices; ++i) {
        if (!regionStarts[i] || !CrossesRayRightApprox(x[i], y[i], x[i + 1], y[i + 1], px, py)) continue;
        ++region;
        piece += pieceStarts[i] ? 1 : 0;
    }
    return {(region & 1) != 0, (piece & 1) != 0};
}

}  // namespace kernmark
