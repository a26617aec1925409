#include "CrossingX.h"

#include "RunError.h"

namespace kernmark {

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

}  // namespace kernmark
