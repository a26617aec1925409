#pragma once
// Every number rule of the tool lives here: the extended-precision steps,
// the rounding to integers and the checked integer arithmetic. Tables written
// by earlier versions must be reproduced to the last digit, so each function
// performs its steps in exactly the precision and order named.
//
// "Extended" is the x87 80-bit format: a 64-bit significand with
// round-to-nearest, ties to even. On x86-64 that is `long double`.

#include <cstddef>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

#include "RunError.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "Kernmark needs long double with a 64-bit significand (x87 extended)");

namespace kernmark {

// --- Integers -------------------------------------------------------------

// Sum and difference in 32 bits (the fixed limits) or 64 bits (the lifted
// ones); leaving the range is the integer overflow error. Differences of
// 32-bit values always fit 64 bits, but nothing is left unchecked.
template <typename T>
concept GridInteger = std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t>;

template <GridInteger T>
inline T CheckedAdd(T a, T b) {
    T r;
    if (__builtin_add_overflow(a, b, &r)) RaiseIntegerOverflow();
    return r;
}

template <GridInteger T>
inline T CheckedSub(T a, T b) {
    T r;
    if (__builtin_sub_overflow(a, b, &r)) RaiseIntegerOverflow();
    return r;
}

// A 64-bit intermediate stored into a 32-bit slot; outside is the range error.
inline std::int32_t NarrowToInt32(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        RaiseRangeError();
    return static_cast<std::int32_t>(v);
}

// Round to nearest, ties to even, into 64 bits. NaN or a result outside the
// 64-bit range is the invalid floating-point operation error.
namespace detail {
std::int64_t RoundLargeHalfEvenToInt64(long double v);
}

inline std::int64_t RoundHalfEvenToInt64(long double v) {
#if defined(__x86_64__) || defined(__i386__)
    // The x87 store-integer instruction rounds in the current mode (to
    // nearest, ties to even: the tool never changes it). NaN and values
    // outside the range store the "integer indefinite", INT64_MIN, which is
    // then told apart from a true INT64_MIN. This runs twice per vertex; a
    // library call would pass the 80-bit value through memory.
    std::int64_t r;
    __asm__("fistpll %0" : "=m"(r) : "t"(v) : "st");
    if (r != std::numeric_limits<std::int64_t>::min()) return r;
#endif
    return detail::RoundLargeHalfEvenToInt64(v);
}

// --- Extended-precision steps -----------------------------------------------

// a / b in extended precision; b == 0 is the floating-point division error.
long double ExtendedQuotient(long double a, long double b);

// A product formed in extended precision and stored as a double (so it is
// rounded twice, as the x87 does). A finite product too large for a double is
// the floating-point overflow error.
double StoredProduct(double a, double b);

// --- The scaled integer grid ----------------------------------------------------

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

// x where the edge (x0,y0)-(x1,y1) meets the horizontal line y = yL:
// (yL - y0) * double(x1 - x0) / (y1 - y0) + x0 in extended precision, in that
// order, rounded half to even. Differences are overflow-checked, in the
// integer type Difference: 32 bits for the fixed limits, 64 bits when they
// are lifted. Both give the same x wherever the 32-bit differences fit; the
// crossing lies between x0 and x1, so it always fits 32 bits.
//
// CrossingX takes the double quotient where it settles the integer (see
// Arithmetic.cpp for why that is the same integer) and the extended steps
// elsewhere; CrossingXExtended always takes the extended steps, and is the
// reference CrossingX must agree with.
template <typename Difference = std::int32_t>
std::int32_t CrossingX(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL);
template <typename Difference = std::int32_t>
std::int32_t CrossingXExtended(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL);
extern template std::int32_t CrossingX<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                     std::int32_t);
extern template std::int32_t CrossingX<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                     std::int32_t);
extern template std::int32_t CrossingXExtended<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                             std::int32_t);
extern template std::int32_t CrossingXExtended<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                             std::int32_t);

// --- Decimal text ---------------------------------------------------------------

// v rounded half to even to a whole number, in decimal ("-" for negatives).
std::string WholeNumberText(double v);

// v with exactly `decimals` (1..6) digits after ".". Two stages: v is first
// reduced to its nearest 18 significant digits (ties to even), then that
// digit string is cut after `decimals` digits, rounding ties away from zero.
// A double lying closer to a decimal tie than the 18th digit is therefore
// treated as the tie. A result of all zeros carries no "-".
std::string FixedDecimalText(double v, int decimals);

// The text of scaled / scaleFactor with `decimals` (1..6) digits, into
// `text`: always the same as
// FixedDecimalText(UnscaledCoordinate(scaled, scaleFactor), decimals). When
// the factor is 10^k the quotient's decimal digits are known exactly, and the
// double lies so close to them that only an exact decimal tie at the cut
// depends on its side; everything else is done in integers. Written into a
// string the caller keeps, as it runs twice per row.
void ScaledDecimalText(std::int32_t scaled, double scaleFactor, int decimals, std::string& text);

// Room for the longest text the integer path writes, "-2147483648.000000".
inline constexpr std::size_t kScaledDecimalCharsCapacity = 24;

// The integer path of ScaledDecimalText on its own: writes the same text into
// `out` and returns its length, or returns 0 (out untouched) where only the
// double path can decide (a factor other than 10^0..10^9, decimals outside
// 1..6, an exact decimal tie at the cut).
std::size_t ScaledDecimalChars(std::int32_t scaled, double scaleFactor, int decimals,
                               char (&out)[kScaledDecimalCharsCapacity]);

}  // namespace kernmark
