#include "Arithmetic.h"

#include <cmath>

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

}  // namespace kernmark
