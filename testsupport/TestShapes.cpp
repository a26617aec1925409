#include "TestShapes.h"

namespace kernmark::testing {

Ring Comb(int teeth) {
    Ring r{{0, 0}};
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
