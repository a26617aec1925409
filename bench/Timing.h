#pragma once

#include <algorithm>
#include <vector>

namespace kernmark::bench {

// The middle of the figures (the mean of the two middle ones for an even
// count): what every timing of the bench reports, as one slow round caused
// by the rest of the machine must not move it.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace kernmark::bench
