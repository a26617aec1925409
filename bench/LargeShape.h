#pragma once
// One polygon of two million points, converted with the limits lifted: its
// time per point against the 64-vertex file's, to show that a scan stays
// linear in the points however large the shape.

#include <cstdint>
#include <string>

namespace kernmark::bench {

inline constexpr int kLargeShapePoints = 2000000;

// Writes base.shp and base.shx: one ring of `points` vertices (the last
// repeats the first) around 138E 36N, each corner at its own radius in
// 3.5..5 degrees, clockwise. The same seed gives the same bytes.
void WriteLargeShapeFile(const std::string& base, int points, std::uint64_t seed);

// Times, over `rounds` rounds in rotating order, the conversion of the large
// shape with the limits lifted and of the 64-vertex file (`vertices` in all)
// with the default and the lifted limits, their read loops, and the finder
// alone on their points; prints time per point for each.
void TimeLargeShape(const std::string& largeShp, const std::string& smallFileShp, long long vertices, int rounds);

}  // namespace kernmark::bench
