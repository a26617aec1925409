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
// Each edge's start, vector and reciprocal squared length, which every
// distance to it needs, side by side in memory; the ring's last vertex
// starts no edge. The same pass sums the area exactly (the coordinates on
// the grid are integers), and the centroid relative to the ring's first
// vertex, so that its sums stay small.
RingSet::Facts RingSet::MakeFacts(std::size_t begin, std::size_t end, const double* gridX) {
    Facts f{0, {x_[begin], y_[begin], x_[begin], y_[begin]}, 0, 0, false};
    double sx = 0;
    double sy = 0;
    double sa = 0;
    for (std::size_t i = begin; i + 1 < end; ++i) {
        const double dx = x_[i + 1] - x_[i];
        const double dy = y_[i + 1] - y_[i];
        edges_.push_back({x_[i], y_[i], dx, dy, InverseSquaredLength(dx, dy)});
        f.twiceArea += static_cast<__int128>(static_cast<std::int64_t>(gridX[i])) *
                           static_cast<std::int64_t>(y_[i + 1]) -
                       static_cast<__int128>(static_cast<std::int64_t>(gridX[i + 1])) *
                           static_cast<std::int64_t>(y_[i]);
        const double x0 = x_[i] - x_[begin];
        const double y0 = y_[i] - y_[begin];
        const double x1 = x_[i + 1] - x_[begin];
        const double y1 = y_[i + 1] - y_[begin];
        const double cross = x0 * y1 - x1 * y0;
        sx += (x0 + x1) * cross;
        sy += (y0 + y1) * cross;
        sa += cross;
        f.box.minX = std::min(f.box.minX, x_[i + 1]);
        f.box.minY = std::min(f.box.minY, y_[i + 1]);
        f.box.maxX = std::max(f.box.maxX, x_[i + 1]);
        f.box.maxY = std::max(f.box.maxY, y_[i + 1]);
    }
    edges_.push_back({x_[end - 1], y_[end - 1], 0, 0, 0});
    if (sa != 0) {
        f.centroidX = x_[begin] + sx / (3 * sa);
        f.centroidY = y_[begin] + sy / (3 * sa);
        f.hasCentroid = std::isfinite(f.centroidX) && std::isfinite(f.centroidY);
    }
    return f;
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
    edges_.clear();
    facts_.clear();
    for (int r = 0; r < RingCount(); ++r) facts_.push_back(MakeFacts(Begin(r), End(r), gridX));
}

RingSet::Box RingSet::PieceBounds(const char* pieceRings) const {
    Box b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int r = 0; r < RingCount(); ++r) {
        if (pieceRings && !pieceRings[r]) continue;
        const Box& box = Bounds(r);
        b.minX = std::min(b.minX, box.minX);
        b.minY = std::min(b.minY, box.minY);
        b.maxX = std::max(b.maxX, box.maxX);
        b.maxY = std::max(b.maxY, box.maxY);
    }
    return b;
}

}  // namespace kernmark
