#pragma once
// Shapes that more than one test needs.

#include "ShapeFileWriter.h"

namespace kernmark::testing {

// The rectangle x0..x1 by y0..y1 as one closed ring, clockwise: an outer
// ring by the shapefile's rule.
Ring Square(double x0, double y0, double x1, double y1);

// A comb in 0..2*teeth x 0..10 whose middle line (y = 5) crosses it
// 2 * teeth times.
Ring Comb(int teeth);

}  // namespace kernmark::testing
