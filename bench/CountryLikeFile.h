#pragma once
// Country-like outlines for the label search's timing: shapes of 10,000 to
// 200,000 vertices, each a mainland with a ragged coast, lakes inside it
// and islands off its shore, as a country's outline comes from a national
// border file. Real outlines (README's GMT files) come beside it; this one
// is the same on every machine and needs no data package.

#include <cstdint>
#include <string>

namespace kernmark::bench {

// The vertex counts of the shapes, in file order.
inline constexpr int kCountryLikeVertices[] = {10'000, 20'000, 40'000, 70'000, 100'000, 150'000, 200'000};

// Writes base.shp and base.shx with shapelib's writer. Throws on failure.
void WriteCountryLikeFile(const std::string& base, std::uint64_t seed);

}  // namespace kernmark::bench
