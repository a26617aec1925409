#include "DecimalText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Arithmetic.h"
#include "GridScaling.h"
#include "RunError.h"

namespace kernmark {

std::string WholeNumberText(double v) { return std::to_string(RoundHalfEvenToInt64(v)); }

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

constexpr std::uint32_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// k when scaleFactor is exactly 10^k for k in 0..9, otherwise -1. The
// binary exponent of 10^k differs for each k, so it names the one candidate.
int DecimalExponent(double scaleFactor) {
    static constexpr int kByBinaryExponent[] = {0,  -1, -1, 1,  -1, -1, 2,  -1, -1, 3,  -1, -1, -1, 4,  -1,
                                                -1, 5,  -1, -1, 6,  -1, -1, -1, 7,  -1, -1, 8,  -1, -1, 9};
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
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(scaled)
                                             : static_cast<std::uint32_t>(scaled);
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
