#pragma once
// The sphere sizes on the ground are measured on: the Earth's mean radius
// (IUGG's R1), and so the metres of a degree of a great circle, in extended
// precision, so that converting to metres adds one rounding of its own.

namespace kernmark {

inline constexpr long double kEarthRadius = 6371008.8L;
inline constexpr long double kMetresPerDegree = kEarthRadius * 3.14159265358979323846264338327950288L / 180;

}  // namespace kernmark
