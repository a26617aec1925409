#include "GridScaling.h"

#include <cmath>

#include <immintrin.h>

#include "RunError.h"

namespace kernmark {

namespace {

// Two values of ScaleCoordinatesByDoubleProduct's loop: the rounded doubles
// widen [least, greatest], the offsets from them narrow `settled`, and the
// integers are stored from the low bits of p + 1.5 * 2^52, which hold
// round(p) in two's complement for |p| < 2^31 (for any other p they are
// meaningless but harmless).
inline void ScalePair(const double* v, std::int32_t* out, __m128d factor, __m128d& settled, __m128d& least,
                      __m128d& greatest) {
    const __m128d shift = _mm_set1_pd(0x1.8p52);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d offsetLimit = _mm_set1_pd(0.5 - 0x1p-22);
    const __m128d p = _mm_mul_pd(_mm_loadu_pd(v), factor);
    const __m128d shifted = _mm_add_pd(p, shift);
    const __m128d nearest = _mm_sub_pd(shifted, shift);
    const __m128d offset = _mm_sub_pd(p, nearest);
    settled = _mm_and_pd(settled, _mm_cmplt_pd(_mm_and_pd(offset, magnitude), offsetLimit));
    least = _mm_min_pd(least, nearest);
    greatest = _mm_max_pd(greatest, nearest);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi32(_mm_castpd_si128(shifted), _MM_SHUFFLE(2, 0, 2, 0)));
}

}  // namespace

bool detail::ScaleCoordinatesBySse2(const double* v, int n, double scaleFactor, std::int32_t* out, std::int32_t& lowest,
                                    std::int32_t& highest) {
    // The steps and the bounds of ScaleCoordinateByDoubleProduct, two values
    // at a time in SSE2 (part of x86-64), each an IEEE double operation like
    // its scalar twin, four at a time with separate accumulators so that
    // the iterations overlap. The range test is made once, on the least and
    // greatest rounded value: every rounded value within +-2147483646 means
    // every product within +-2147483646.5. The offset test catches NaN and
    // the infinities (their offset is NaN and fails the ordered comparison).
    const __m128d factor = _mm_set1_pd(scaleFactor);
    const __m128d allSet = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    __m128d settledA = allSet, settledB = allSet;
    __m128d leastA = _mm_set1_pd(lowest), leastB = leastA;
    __m128d greatestA = _mm_set1_pd(highest), greatestB = greatestA;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        ScalePair(v + i, out + i, factor, settledA, leastA, greatestA);
        ScalePair(v + i + 2, out + i + 2, factor, settledB, leastB, greatestB);
    }
    if (i + 2 <= n) {
        ScalePair(v + i, out + i, factor, settledA, leastA, greatestA);
        i += 2;
    }
    __m128d settled = _mm_and_pd(settledA, settledB);
    __m128d least = _mm_min_pd(leastA, leastB);
    __m128d greatest = _mm_max_pd(greatestA, greatestB);
    if (i < n) {
        // The last of an odd count, through a pair that repeats it.
        const double last[2] = {v[i], v[i]};
        std::int32_t lastOut[2];
        ScalePair(last, lastOut, factor, settled, least, greatest);
        out[i] = lastOut[0];
    }
    least = _mm_min_pd(least, _mm_unpackhi_pd(least, least));
    greatest = _mm_max_pd(greatest, _mm_unpackhi_pd(greatest, greatest));
    const double leastValue = _mm_cvtsd_f64(least);
    const double greatestValue = _mm_cvtsd_f64(greatest);
    if (_mm_movemask_pd(settled) != 3 || !(leastValue > -2147483647.0 && greatestValue < 2147483647.0)) return false;
    lowest = static_cast<std::int32_t>(leastValue);
    highest = static_cast<std::int32_t>(greatestValue);
    return true;
}

// The same steps four values at a time, on processors with AVX2; the values
// past the last whole four take the SSE2 steps. The integers are gathered
// from the low halves of the four 64-bit lanes.
__attribute__((target("avx2"))) bool detail::ScaleCoordinatesByAvx2(const double* v, int n, double scaleFactor,
                                                                    std::int32_t* out, std::int32_t& lowest,
                                                                    std::int32_t& highest) {
    const __m256d factor = _mm256_set1_pd(scaleFactor);
    const __m256d shift = _mm256_set1_pd(0x1.8p52);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d offsetLimit = _mm256_set1_pd(0.5 - 0x1p-22);
    const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    __m256d settled = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    __m256d least = _mm256_set1_pd(lowest);
    __m256d greatest = _mm256_set1_pd(highest);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d p = _mm256_mul_pd(_mm256_loadu_pd(v + i), factor);
        const __m256d shifted = _mm256_add_pd(p, shift);
        const __m256d nearest = _mm256_sub_pd(shifted, shift);
        const __m256d offset = _mm256_sub_pd(p, nearest);
        settled = _mm256_and_pd(settled, _mm256_cmp_pd(_mm256_and_pd(offset, magnitude), offsetLimit, _CMP_LT_OQ));
        least = _mm256_min_pd(least, nearest);
        greatest = _mm256_max_pd(greatest, nearest);
        const __m256i ints = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(shifted), lowHalves);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(ints));
    }
    __m128d least2 = _mm_min_pd(_mm256_castpd256_pd128(least), _mm256_extractf128_pd(least, 1));
    __m128d greatest2 = _mm_max_pd(_mm256_castpd256_pd128(greatest), _mm256_extractf128_pd(greatest, 1));
    least2 = _mm_min_pd(least2, _mm_unpackhi_pd(least2, least2));
    greatest2 = _mm_max_pd(greatest2, _mm_unpackhi_pd(greatest2, greatest2));
    const double leastValue = _mm_cvtsd_f64(least2);
    const double greatestValue = _mm_cvtsd_f64(greatest2);
    if (_mm256_movemask_pd(settled) != 15 || !(leastValue > -2147483647.0 && greatestValue < 2147483647.0))
        return false;
    lowest = static_cast<std::int32_t>(leastValue);
    highest = static_cast<std::int32_t>(greatestValue);
    return i == n || ScaleCoordinatesBySse2(v + i, n - i, scaleFactor, out + i, lowest, highest);
}

bool detail::ProcessorHasAvx2() {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
}

bool ScaleCoordinatesByDoubleProduct(const double* v, int n, double scaleFactor, std::int32_t* out,
                                     std::int32_t& lowest, std::int32_t& highest) {
    if (detail::ProcessorHasAvx2()) return detail::ScaleCoordinatesByAvx2(v, n, scaleFactor, out, lowest, highest);
    return detail::ScaleCoordinatesBySse2(v, n, scaleFactor, out, lowest, highest);
}

double LargestAbsoluteBound(const double* bounds, int count) {
    double m = 0;
    for (int i = 0; i < count; ++i) {
        if (std::isnan(bounds[i])) RaiseInvalidFloatOperation();
        const double a = std::fabs(bounds[i]);
        if (a > m) m = a;
    }
    return m;
}

double ChooseScaleFactor(double m) {
    if (std::isnan(m)) RaiseInvalidFloatOperation();
    double s = 1;
    double t;
    do {
        s = StoredProduct(s, 10);
        t = StoredProduct(m, s);
    } while (2147483647.0 > t);
    return static_cast<double>(static_cast<long double>(s) / 10.0L);
}

std::int64_t ScaleFactorAsInteger(double scaleFactor) { return RoundHalfEvenToInt64(scaleFactor); }

double UnscaledCoordinate(std::int32_t scaled, double scaleFactor) {
    return static_cast<double>(ExtendedQuotient(scaled, scaleFactor));
}

std::int64_t RoundedFraction(std::int64_t extent, double f) {
    return RoundHalfEvenToInt64(static_cast<long double>(extent) * static_cast<long double>(f));
}

}  // namespace kernmark
