/*
 * Builds closed rings from computed corners, repeating the first vertex at the end.
 */
#include "TestShapes.h"

namespace kernmark::testing {

Ring Square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

Ring Comb(int teeth) {
    Ring r{{0, 0}};
    // Each tooth adds four vertices, so Comb(1) has 7 with both ends.
    for (int i = 0; i < teeth; ++i) {
        r.push_back({2.0 * i, 10});
        r.push_back({2.0 * i + 1, 10});
        r.push_back({2.0 * i + 1, 1});
        r.push_back({2.0 * i + 2, 1});
    }
    r.push_back({2.0 * teeth, 0});
    r.push_back({0, 0});
    return r;
}

}  // namespace kernmark::testing
