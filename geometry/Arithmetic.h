#pragma once
// The number rules of the tool: here the checked integer arithmetic, the
// rounding to integers and the extended-precision steps; beside it the
// scaling onto the integer grid (GridScaling.h), a scan line's crossing
// (CrossingX.h) and the coordinates' decimal text (DecimalText.h). Tables
// written by earlier versions must be reproduced to the last digit, so each
// function performs its steps in exactly the precision and order named.
//
// "Extended" is the x87 80-bit format: a 64-bit significand with
// round-to-nearest, ties to even. On x86-64 that is `long double`.

#include <concepts>
#include <cstdint>
#include <limits>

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
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) RaiseRangeError();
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

}  // namespace kernmark
