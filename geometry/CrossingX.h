#pragma once
// Where an edge of the path meets a horizontal scan line.

#include <cstdint>

#include "Arithmetic.h"

namespace kernmark {

// x where the edge (x0,y0)-(x1,y1) meets the horizontal line y = yL:
// (yL - y0) * double(x1 - x0) / (y1 - y0) + x0 in extended precision, in that
// order, rounded half to even. Differences are overflow-checked, in the
// integer type Difference: 32 bits for the fixed limits, 64 bits when they
// are lifted. Both give the same x wherever the 32-bit differences fit; the
// crossing lies between x0 and x1, so it always fits 32 bits.
//
// CrossingX takes the double quotient where it settles the integer (see
// CrossingX.cpp for why that is the same integer) and the extended steps
// elsewhere; CrossingXExtended always takes the extended steps, and is the
// reference CrossingX must agree with.
template <typename Difference = std::int32_t>
std::int32_t CrossingX(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL);
template <typename Difference = std::int32_t>
std::int32_t CrossingXExtended(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t yL);
extern template std::int32_t CrossingX<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                     std::int32_t);
extern template std::int32_t CrossingX<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                     std::int32_t);
extern template std::int32_t CrossingXExtended<std::int32_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                             std::int32_t);
extern template std::int32_t CrossingXExtended<std::int64_t>(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                             std::int32_t);

}  // namespace kernmark
