#pragma once
// The circle's distance to four edges at once, with AVX2: each lane does
// DistanceSquaredToEdge's operations (EdgeMath.h) in its order, with no
// fused multiply-add, so each lane's value is the one edge by edge. For the
// AVX2 paths of the near edges and of the tree's leaves; callers are
// functions compiled for AVX2 themselves.

#include <immintrin.h>

namespace kernmark {

// The squared distances from (x, y) to the edges from a to a + d, whose
// reciprocal squared lengths are `inverse`.
__attribute__((target("avx2"))) inline __m256d DistanceSquaredToEdges(__m256d ax, __m256d ay, __m256d dx, __m256d dy,
                                                                      __m256d inverse, __m256d x, __m256d y) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    __m256d t = _mm256_mul_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(x, ax), dx), _mm256_mul_pd(_mm256_sub_pd(y, ay), dy)), inverse);
    t = _mm256_min_pd(_mm256_max_pd(t, zero), one);
    const __m256d ex = _mm256_sub_pd(x, _mm256_add_pd(ax, _mm256_mul_pd(t, dx)));
    const __m256d ey = _mm256_sub_pd(y, _mm256_add_pd(ay, _mm256_mul_pd(t, dy)));
    return _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey));
}

// The least of the four lanes (each taken as "v < least ? v : least").
__attribute__((target("avx2"))) inline double LeastLane(__m256d v) {
    double lanes[4];
    _mm256_storeu_pd(lanes, v);
    double least = lanes[0];
    for (const double l : lanes) least = l < least ? l : least;
    return least;
}

}  // namespace kernmark
