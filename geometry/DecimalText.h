#pragma once
// The text of a coordinate in the table: a whole number, or a fixed number
// of decimals by the two-stage rounding of the original tool.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernmark {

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
