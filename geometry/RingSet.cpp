#include "RingSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kernmark {

void RingSet::EndRing() {
    const std::size_t begin = ringStart_.back();
    if (x_.size() - begin < 2) {
        x_.resize(begin);
        y_.resize(begin);
        return;
    }
    if (x_.back() != x_[begin] || y_.back() != y_[begin]) {
        x_.push_back(x_[begin]);
        y_.push_back(y_[begin]);
    }
    facts_.push_back(MakeFacts(begin, x_.size(), x_.data()));
    ringStart_.push_back(static_cast<std::uint32_t>(x_.size()));
}
// Each edge's reciprocal squared length, which every distance to it needs
// (a loop of its own, which the compiler can do two or four at a time); the
// ring's last vertex starts no edge. Then, in one pass, the area exactly
// (the coordinates on the grid are integers) and the box. The sums are kept
// in locals: held in the facts, the 128-bit area went through memory on
// every vertex.
RingSet::Facts RingSet::MakeFacts(std::size_t begin, std::size_t end, const double* gridX) {
    inverse_.resize(end);
    const double* x = x_.data();
    const double* y = y_.data();
    double* inverse = inverse_.data();
    for (std::size_t i = begin; i + 1 < end; ++i) {
        const double dx = x[i + 1] - x[i];
        const double dy = y[i + 1] - y[i];
        inverse[i] = InverseSquaredLength(dx, dy);
    }
    inverse[end - 1] = 0;

    __int128 twiceArea = 0;
    double minX = x[begin], minY = y[begin], maxX = x[begin], maxY = y[begin];
    auto grid = [](double v) { return static_cast<std::int64_t>(v); };
    std::int64_t gx0 = grid(gridX[begin]);
    std::int64_t gy0 = grid(y[begin]);
    for (std::size_t i = begin; i + 1 < end; ++i) {
        const std::int64_t gx1 = grid(gridX[i + 1]);
        const std::int64_t gy1 = grid(y[i + 1]);
        twiceArea += static_cast<__int128>(gx0) * gy1 - static_cast<__int128>(gx1) * gy0;
        gx0 = gx1;
        gy0 = gy1;
        minX = std::min(minX, x[i + 1]);
        minY = std::min(minY, y[i + 1]);
        maxX = std::max(maxX, x[i + 1]);
        maxY = std::max(maxY, y[i + 1]);
    }
    return {twiceArea, {minX, minY, maxX, maxY}};
}

// Relative to the ring's first vertex, so that the sums stay small.
bool RingSet::Centroid(int r, double& cx, double& cy) const {
    const std::size_t begin = Begin(r);
    const std::size_t end = End(r);
    const double* x = x_.data();
    const double* y = y_.data();
    const double x00 = x[begin];
    const double y00 = y[begin];
    double sx = 0;
    double sy = 0;
    double sa = 0;
    for (std::size_t i = begin; i + 1 < end; ++i) {
        const double x0 = x[i] - x00;
        const double y0 = y[i] - y00;
        const double x1 = x[i + 1] - x00;
        const double y1 = y[i + 1] - y00;
        const double cross = x0 * y1 - x1 * y0;
        sx += (x0 + x1) * cross;
        sy += (y0 + y1) * cross;
        sa += cross;
    }
    cx = 0;
    cy = 0;
    if (sa == 0) return false;
    cx = x00 + sx / (3 * sa);
    cy = y00 + sy / (3 * sa);
    return std::isfinite(cx) && std::isfinite(cy);
}

void RingSet::SetXScale(double xScale) {
    if (xScale == xScale_) return;
    if (xScale_ == 1) gridX_ = x_;
    xScale_ = xScale;
    if (xScale == 1) {
        x_ = gridX_;
        gridX_.clear();
    } else {
        for (std::size_t i = 0; i < x_.size(); ++i) x_[i] = gridX_[i] * xScale;
    }
    const double* gridX = GridX();
    facts_.clear();
    for (int r = 0; r < RingCount(); ++r) facts_.push_back(MakeFacts(Begin(r), End(r), gridX));
}

RingSet::Box RingSet::PieceBounds(const char* pieceRings) const {
    Box b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int r = 0; r < RingCount(); ++r)
        if (!pieceRings || pieceRings[r]) b.Extend(Bounds(r));
    return b;
}

int RingSet::LargestRing(const char* pieceRings) const {
    int largest = -1;
    __int128 largestArea = 0;
    for (int r = 0; r < RingCount(); ++r) {
        if (pieceRings && !pieceRings[r]) continue;
        const __int128 a = TwiceArea(r);
        if (a > largestArea) {
            largestArea = a;
            largest = r;
        }
    }
    return largest;
}

}  // namespace kernmark
