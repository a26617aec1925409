#include "Arithmetic.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <immintrin.h>

#include "RunError.h"

namespace kernmark {

std::int64_t detail::RoundLargeHalfEvenToInt64(long double v) {
    // nearbyint saves and restores the whole x87 environment on every call,
    // which is why only values at or beyond the 64-bit range come here.
    const long double r = std::nearbyint(v);
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    if (!(r >= -kTwoTo63 && r < kTwoTo63)) RaiseInvalidFloatOperation();  // also NaN
    return static_cast<std::int64_t>(r);
}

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

bool detail::ScaleCoordinatesBySse2(const double* v, int n, double scaleFactor, std::int32_t* out,
                                    std::int32_t& lowest, std::int32_t& highest) {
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

long double ExtendedQuotient(long double a, long double b) {
    if (b == 0) RaiseFloatDivideByZero();
    return a / b;
}

double StoredProduct(double a, double b) {
    const long double wide = static_cast<long double>(a) * static_cast<long double>(b);
    const double stored = static_cast<double>(wide);
    if (std::isinf(stored) && std::isfinite(a) && std::isfinite(b)) RaiseFloatOverflow();
    if (std::isnan(stored) && !std::isnan(a) && !std::isnan(b)) RaiseInvalidFloatOperation();  // 0 * inf
    return stored;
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

std::int64_t ScaleFactorAsInteger(double scaleFactor) {
    return RoundHalfEvenToInt64(scaleFactor);
}

double UnscaledCoordinate(std::int32_t scaled, double scaleFactor) {
    return static_cast<double>(ExtendedQuotient(scaled, scaleFactor));
}

std::int64_t RoundedFraction(std::int64_t extent, double f) {
    return RoundHalfEvenToInt64(static_cast<long double>(extent) * static_cast<long double>(f));
}

namespace {

// The extended steps from the checked differences.
template <typename Difference>
std::int32_t ExtendedCrossing(std::int32_t x0, Difference rise, double run, Difference height) {
    long double x = static_cast<long double>(rise) * static_cast<long double>(run);
    x = ExtendedQuotient(x, height);
    x = x + static_cast<long double>(x0);
    return NarrowToInt32(RoundHalfEvenToInt64(x));
}

}  // namespace

template <typename Difference>
std::int32_t CrossingXExtended(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL) {
    const Difference rise = CheckedSub(Difference{yL}, Difference{y0});
    // Exact: a difference of two 32-bit integers has at most 33 bits.
    const double run = static_cast<double>(CheckedSub(Difference{x1}, Difference{x0}));
    const Difference height = CheckedSub(Difference{y1}, Difference{y0});
    return ExtendedCrossing(x0, rise, run, height);
}

// Why the double quotient gives the same integer where it is taken: with
// |rise| and |run| below 2^26 their product n is exact in a double, and the
// double quotient q of n / height lies within 2^-27 of the exact quotient Q
// when |q| < 2^26. When q is more than 2^-20 from the nearest half-integer,
// so is Q, less 2^-27: Q and q round to the same integer r, and the exact
// crossing x0 + Q rounds to x0 + r. The extended steps come within 2^-31 of
// x0 + Q (the product is exact, the quotient and the sum are each rounded
// to 64 bits at magnitudes below 2^26 and 2^32), so they round to x0 + r as
// well. Near a half (exact ties included, where evenness depends on x0),
// with a zero height and for larger differences, the extended steps decide.
template <typename Difference>
std::int32_t CrossingX(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL) {
    const Difference rise = CheckedSub(Difference{yL}, Difference{y0});
    const Difference run = CheckedSub(Difference{x1}, Difference{x0});
    const Difference height = CheckedSub(Difference{y1}, Difference{y0});
    constexpr Difference kExact = Difference{1} << 26;
    if (rise > -kExact && rise < kExact && run > -kExact && run < kExact && height != 0) {
        const double q = static_cast<double>(std::int64_t{rise} * std::int64_t{run}) / static_cast<double>(height);
        constexpr double kRoundingShift = 0x1.8p52;
        const double nearest = (q + kRoundingShift) - kRoundingShift;  // exact for |q| < 2^51
        if (__builtin_fabs(q) < 0x1p26 && __builtin_fabs(q - nearest) < 0.5 - 0x1p-20)
            return NarrowToInt32(std::int64_t{x0} + static_cast<std::int64_t>(nearest));
    }
    // Exact: a difference of two 32-bit integers has at most 33 bits.
    return ExtendedCrossing(x0, rise, static_cast<double>(run), height);
}

template std::int32_t CrossingX<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template std::int32_t CrossingX<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template std::int32_t CrossingXExtended<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                      std::int32_t);
template std::int32_t CrossingXExtended<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                      std::int32_t);

std::string WholeNumberText(double v) {
    return std::to_string(RoundHalfEvenToInt64(v));
}

std::string FixedDecimalText(double v, int decimals) {
    constexpr int kSignificant = 18;
    if (!std::isfinite(v)) RaiseInvalidFloatOperation();
    // Stage 1: the nearest 18-digit decimal, as "d.ddddddddddddddddde±x".
    int digits[kSignificant] = {};
    int pointPos = 1;  // digits before the decimal point: value = 0.DDD... * 10^pointPos
    if (v != 0) {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                       kSignificant - 1);
        *res.ptr = '\0';
        digits[0] = buf[0] - '0';
        for (int i = 1; i < kSignificant; ++i) digits[i] = buf[i + 1] - '0';
        pointPos = std::atoi(buf + kSignificant + 2) + 1;  // past "d." and 17 digits and "e"
    }
    auto digitAt = [&](int k) { return (k >= 0 && k < kSignificant) ? digits[k] : 0; };

    // Stage 2: cut after `decimals` places; a first dropped digit of 5 or more
    // raises the kept digits by one unit (ties away from zero).
    const int intDigits = pointPos > 0 ? pointPos : 1;
    const int length = intDigits + decimals;
    std::string kept(static_cast<std::size_t>(length), '0');
    for (int i = 0; i < length; ++i) kept[i] = static_cast<char>('0' + digitAt(pointPos - intDigits + i));
    if (digitAt(pointPos + decimals) >= 5) {
        int i = length - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0)
            ++kept[i];
        else
            kept.insert(kept.begin(), '1');
    }
    const bool allZero = kept.find_first_not_of('0') == std::string::npos;
    std::string text;
    if (v < 0 && !allZero) text += '-';
    const std::size_t pointAt = kept.size() - static_cast<std::size_t>(decimals);
    text.append(kept, 0, pointAt);
    text += '.';
    text.append(kept, pointAt, std::string::npos);
    return text;
}

namespace {

constexpr std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// k when scaleFactor is exactly 10^k for k in 0..9, otherwise -1. The
// binary exponent of 10^k differs for each k, so it names the one candidate.
int DecimalExponent(double scaleFactor) {
    static constexpr int kByBinaryExponent[] = {0, -1, -1, 1, -1, -1, 2,  -1, -1, 3,  -1, -1, -1, 4,  -1,
                                                -1, 5, -1, -1, 6, -1, -1, -1, 7, -1, -1, 8,  -1, -1, 9};
    if (!(scaleFactor >= 1 && scaleFactor < 0x1p30)) return -1;
    // scaleFactor = 1.f * 2^e with e the biased exponent field less 1023.
    const int e = static_cast<int>(std::bit_cast<std::uint64_t>(scaleFactor) >> 52) - 1023;
    const int k = kByBinaryExponent[e];
    return k >= 0 && scaleFactor == static_cast<double>(kPowersOfTen[k]) ? k : -1;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes exactly `width` digits of value (which has no more) and returns the end.
char* WriteDigits(char* at, std::uint32_t value, int width) {
    int i = width;
    while (i >= 2) {
        const std::uint32_t pair = value % 100;
        value /= 100;
        i -= 2;
        at[i] = kDigitPairs[2 * pair];
        at[i + 1] = kDigitPairs[2 * pair + 1];
    }
    if (i == 1) at[0] = static_cast<char>('0' + value);
    return at + width;
}

int DigitCount(std::uint32_t value) {
    int n = 1;
    for (std::uint32_t bound = 10; n < 10 && value >= bound; bound *= 10) ++n;
    return n;
}

// The digits of magnitude / 10^K cut after D places, as whole and kept
// units; false at an exact decimal tie. K and D are constants in each
// instance, so the divisions become multiplications.
template <int K, int D>
bool SplitScaled(std::uint32_t magnitude, std::uint32_t& whole, std::uint32_t& kept) {
    constexpr std::uint32_t kFactor = kPowersOfTen[K];
    whole = magnitude / kFactor;
    const std::uint32_t fraction = magnitude % kFactor;
    if constexpr (D >= K) {
        kept = fraction * kPowersOfTen[D - K];  // below 10^6
        return true;
    } else {
        constexpr std::uint32_t kUnit = kPowersOfTen[K - D];
        const std::uint32_t dropped = fraction % kUnit;
        // At an exact tie the side on which the double lies decides.
        if (2 * static_cast<std::uint64_t>(dropped) == kUnit) return false;
        kept = fraction / kUnit + (2 * static_cast<std::uint64_t>(dropped) > kUnit ? 1 : 0);
        if (kept == kPowersOfTen[D]) {
            kept = 0;
            ++whole;
        }
        return true;
    }
}

template <int K>
bool SplitScaled(std::uint32_t magnitude, int decimals, std::uint32_t& whole, std::uint32_t& kept) {
    switch (decimals) {
        case 1: return SplitScaled<K, 1>(magnitude, whole, kept);
        case 2: return SplitScaled<K, 2>(magnitude, whole, kept);
        case 3: return SplitScaled<K, 3>(magnitude, whole, kept);
        case 4: return SplitScaled<K, 4>(magnitude, whole, kept);
        case 5: return SplitScaled<K, 5>(magnitude, whole, kept);
        default: return SplitScaled<K, 6>(magnitude, whole, kept);
    }
}

}  // namespace

std::size_t ScaledDecimalChars(std::int32_t scaled, double scaleFactor, int decimals,
                               char (&out)[kScaledDecimalCharsCapacity]) {
    if (decimals < 1 || decimals > 6) return 0;
    // The exact value is magnitude / 10^k. The double quotient is within
    // about 1e-15 of it relative, which cannot move it across any cut other
    // than an exact tie; nor can the 18-digit rounding.
    const bool negative = scaled < 0;
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(scaled) : static_cast<std::uint32_t>(scaled);
    std::uint32_t whole = 0, kept = 0;
    bool split;
    switch (DecimalExponent(scaleFactor)) {
        case 0: split = SplitScaled<0>(magnitude, decimals, whole, kept); break;
        case 1: split = SplitScaled<1>(magnitude, decimals, whole, kept); break;
        case 2: split = SplitScaled<2>(magnitude, decimals, whole, kept); break;
        case 3: split = SplitScaled<3>(magnitude, decimals, whole, kept); break;
        case 4: split = SplitScaled<4>(magnitude, decimals, whole, kept); break;
        case 5: split = SplitScaled<5>(magnitude, decimals, whole, kept); break;
        case 6: split = SplitScaled<6>(magnitude, decimals, whole, kept); break;
        case 7: split = SplitScaled<7>(magnitude, decimals, whole, kept); break;
        case 8: split = SplitScaled<8>(magnitude, decimals, whole, kept); break;
        case 9: split = SplitScaled<9>(magnitude, decimals, whole, kept); break;
        default: return 0;
    }
    if (!split) return 0;
    char* at = out;
    if (negative && (whole != 0 || kept != 0)) *at++ = '-';
    at = WriteDigits(at, whole, DigitCount(whole));
    *at++ = '.';
    at = WriteDigits(at, kept, decimals);
    return static_cast<std::size_t>(at - out);
}

void ScaledDecimalText(std::int32_t scaled, double scaleFactor, int decimals, std::string& text) {
    char chars[kScaledDecimalCharsCapacity];
    const std::size_t length = ScaledDecimalChars(scaled, scaleFactor, decimals, chars);
    // Where the integers cannot settle the text (a factor that is not a
    // power of ten, an exact decimal tie), the double decides it.
    if (length > 0)
        text.assign(chars, length);
    else
        text = FixedDecimalText(UnscaledCoordinate(scaled, scaleFactor), decimals);
}

}  // namespace kernmark
