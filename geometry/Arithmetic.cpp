#include "Arithmetic.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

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

std::int64_t RoundedFraction(std::int32_t extent, double f) {
    return RoundHalfEvenToInt64(static_cast<long double>(extent) * static_cast<long double>(f));
}

std::int64_t RoundedFraction(std::int64_t extent, double f) {
    return RoundHalfEvenToInt64(static_cast<long double>(extent) * static_cast<long double>(f));
}

template <typename Difference>
std::int32_t CrossingX(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL) {
    const Difference rise = CheckedSub(Difference{yL}, Difference{y0});
    // Exact: a difference of two 32-bit integers has at most 33 bits.
    const double run = static_cast<double>(CheckedSub(Difference{x1}, Difference{x0}));
    const Difference height = CheckedSub(Difference{y1}, Difference{y0});
    long double x = static_cast<long double>(rise) * static_cast<long double>(run);
    x = ExtendedQuotient(x, height);
    x = x + static_cast<long double>(x0);
    return NarrowToInt32(RoundHalfEvenToInt64(x));
}

template std::int32_t CrossingX<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
template std::int32_t CrossingX<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);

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

constexpr std::uint64_t kPowersOfTen[] = {1,         10,         100,         1000,         10000,
                                          100000,    1000000,    10000000,    100000000,    1000000000};

// k when scaleFactor is exactly 10^k for k in 0..9, otherwise -1.
int DecimalExponent(double scaleFactor) {
    for (int k = 0; k < 10; ++k)
        if (scaleFactor == static_cast<double>(kPowersOfTen[k])) return k;
    return -1;
}

void AppendZeroPadded(std::string& text, std::uint64_t value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i < width; ++i) text += '0';
    while (n > 0) text += digits[--n];
}

}  // namespace

std::string ScaledDecimalText(std::int32_t scaled, double scaleFactor, int decimals) {
    auto viaDouble = [&] { return FixedDecimalText(UnscaledCoordinate(scaled, scaleFactor), decimals); };
    const int k = DecimalExponent(scaleFactor);
    if (k < 0 || decimals < 1 || decimals > 6) return viaDouble();

    // The exact value is magnitude / 10^k. The double quotient is within
    // about 1e-15 of it relative, which cannot move it across any cut other
    // than an exact tie; nor can the 18-digit rounding.
    const bool negative = scaled < 0;
    const std::uint64_t magnitude = negative ? -static_cast<std::int64_t>(scaled) : scaled;
    std::uint64_t whole = magnitude / kPowersOfTen[k];
    const std::uint64_t fraction = magnitude % kPowersOfTen[k];
    std::uint64_t kept;
    if (decimals >= k) {
        kept = fraction * kPowersOfTen[decimals - k];
    } else {
        const std::uint64_t unit = kPowersOfTen[k - decimals];
        const std::uint64_t dropped = fraction % unit;
        // At an exact tie the side on which the double lies decides.
        if (2 * dropped == unit) return viaDouble();
        kept = fraction / unit + (2 * dropped > unit ? 1 : 0);
        if (kept == kPowersOfTen[decimals]) {
            kept = 0;
            ++whole;
        }
    }
    std::string text;
    text.reserve(24);
    if (negative && (whole != 0 || kept != 0)) text += '-';
    AppendZeroPadded(text, whole, 1);
    text += '.';
    AppendZeroPadded(text, kept, decimals);
    return text;
}

}  // namespace kernmark
