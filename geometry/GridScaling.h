#pragma once
// Coordinates onto the scaled integer grid and back: the scale factor, the
// scaling of one coordinate and of a batch, and the fraction of a box's
// extent. The extended product is the rule; the double product and the
// batch paths are faster ways to the same integers, each compared with it
// by the tests.

#include <cstdint>

#include "Arithmetic.h"

namespace kernmark {

// The largest absolute value of the bounds, in the order given. NaN among them
// is the invalid-operation error (an unordered comparison).
double LargestAbsoluteBound(const double* bounds, int count);

// Largest power of ten s >= 1 with m * s below 2147483647. Multiplies until the
// limit is reached, so m == 0 overflows the double range.
double ChooseScaleFactor(double m);

// The scale factor as the whole number shown to the user; too large for 64
// bits is the invalid-operation error.
std::int64_t ScaleFactorAsInteger(double scaleFactor);

// round(v * s), the product in extended precision. A result outside 32 bits
// is the range error (it would otherwise wrap). This is the reference that
// ScaleCoordinate must always agree with.
inline std::int32_t ScaleCoordinateExtended(double v, double scaleFactor) {
    const long double product = static_cast<long double>(v) * static_cast<long double>(scaleFactor);
    return NarrowToInt32(RoundHalfEvenToInt64(product));
}

// The same integer from the double product, where that product settles it;
// false (and `out` untouched) where only the extended path can.
//
// Why it is exact: let P be the exact product, p the double product, and
// |p| < 2^31 - 1. Then p lies within half a double ulp of P, at most 2^-23,
// and the extended product E within 2^-33 of P (64-bit significand below
// 2^31). Every half-integer below 2^31 is an extended value, so rounding P
// to E never carries it across one, and when p is more than 2^-22 from the
// nearest half-integer, P is more than 2^-23 from it: p, P and E all lie on
// the same side of it and round to the same integer. Near a half (including
// the double-rounding case where p lands exactly on one, as 0.35 * 10 does),
// NaN, infinities and anything near or beyond the 32-bit range are left to
// the extended path, which also raises their errors.
inline bool ScaleCoordinateByDoubleProduct(double v, double scaleFactor, std::int32_t& out) {
    const double p = v * scaleFactor;
    if (!(__builtin_fabs(p) < 2147483647.0)) return false;
    // Adding and removing 1.5 * 2^52 rounds p to an integer, ties to even,
    // in the double unit; both steps are exact for |p| < 2^51.
    constexpr double kRoundingShift = 0x1.8p52;
    const double nearest = (p + kRoundingShift) - kRoundingShift;
    const double offset = p - nearest;  // exact: |offset| <= 0.5 and a multiple of p's ulp
    if (!(__builtin_fabs(offset) < 0.5 - 0x1p-22)) return false;
    out = static_cast<std::int32_t>(nearest);
    return true;
}

// ScaleCoordinateByDoubleProduct over n values, into out[0..n-1], widening
// [lowest, highest] to cover them. True when every one of them was settled;
// false when at least one is left to the extended path (out, lowest and
// highest then hold no meaningful value). Never raises: the caller takes the
// per-value path, errors and all, for a batch that is not settled.
bool ScaleCoordinatesByDoubleProduct(const double* v, int n, double scaleFactor, std::int32_t* out,
                                     std::int32_t& lowest, std::int32_t& highest);

namespace detail {
// The two ways ScaleCoordinatesByDoubleProduct takes, chosen by the
// processor: two values per step (SSE2, every x86-64) or four (AVX2). Only
// call the second where ProcessorHasAvx2().
bool ScaleCoordinatesBySse2(const double* v, int n, double scaleFactor, std::int32_t* out, std::int32_t& lowest,
                            std::int32_t& highest);
bool ScaleCoordinatesByAvx2(const double* v, int n, double scaleFactor, std::int32_t* out, std::int32_t& lowest,
                            std::int32_t& highest);
bool ProcessorHasAvx2();
}  // namespace detail

// round(v * s) as the extended product gives it (see ScaleCoordinateExtended).
// Runs twice per vertex: the double product decides all but a sliver of
// inputs near halves, which take the extended path.
inline std::int32_t ScaleCoordinate(double v, double scaleFactor) {
    std::int32_t scaled;
    if (ScaleCoordinateByDoubleProduct(v, scaleFactor, scaled)) return scaled;
    return ScaleCoordinateExtended(v, scaleFactor);
}

// Back to map units: the extended quotient, rounded to a double.
double UnscaledCoordinate(std::int32_t scaled, double scaleFactor);

// round(extent * f), the product in extended precision. Equals rounding the
// exact product; a double product does not (50 * 0.99 would give 50, not 49).
// A 32-bit extent widens exactly, so one 64-bit function serves both limits
// (a box wider than 32 bits under the lifted ones).
std::int64_t RoundedFraction(std::int64_t extent, double f);

}  // namespace kernmark
