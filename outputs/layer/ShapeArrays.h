#pragma once
// One feature's vertices, as a shape view points into them.

#include <vector>

namespace kernmark::layer {

struct ShapeArrays {
    std::vector<double> x, y;
    std::vector<int> starts;
    bool line = false;
};

}  // namespace kernmark::layer
