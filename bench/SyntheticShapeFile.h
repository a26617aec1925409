#pragma once
// A large, deterministic polygon shapefile for timing and memory runs.

#include <cstdint>
#include <string>

namespace kernmark::bench {

// Every shape has exactly 64 vertices. Even-numbered shapes are one ring
// (63 corners and the closing vertex); odd-numbered shapes are an outer ring
// of 48 vertices around a hole of 16, the hole centred so that the middle
// scan line passes through it. Centres lie in longitude 122..154, latitude
// 20..46, radii 0.005..0.05 degrees. The same seed gives the same bytes, and
// a smaller count gives a prefix of the same shapes.
inline constexpr int kVerticesPerShape = 64;

// Writes base.shp and base.shx with shapelib's writer. Throws on failure.
void WriteSyntheticShapeFile(const std::string& base, int shapeCount, std::uint64_t seed);

}  // namespace kernmark::bench
