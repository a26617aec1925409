#pragma once
// Shapes that more than one test needs.

#include "ShapeFileWriter.h"

namespace kernmark::testing {

// A comb in 0..2*teeth x 0..10 whose middle line (y = 5) crosses it
// 2 * teeth times.
Ring Comb(int teeth);

}  // namespace kernmark::testing
