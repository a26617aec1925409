#include "PixelOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kernmark::picture {

namespace {

// How far a drawn line may move, in pixels: less than the pixel it is in.
constexpr double kTolerance = 0.5;

// The pixel column or row a finite position lies in. Positions far off the
// picture share cells at the clamp, which only drops vertices whose edges
// stay off the picture; the offset makes truncation round down.
std::int64_t Cell(double position) {
    constexpr double kFar = 1e9;
    constexpr double kOffset = 2147483648.0;
    return static_cast<std::int64_t>(std::min(std::max(position, -kFar), kFar) + kOffset);
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Directions from an anchor, between `right` and `left` counter-clockwise
// (less than half a turn).
struct Cone {
    double rightX, rightY, leftX, leftY;

    bool Holds(double x, double y) const { return Cross(rightX, rightY, x, y) >= 0 && Cross(x, y, leftX, leftY) >= 0; }
};

// Drops each point whose removal moves the line by at most `tolerance`:
// the run from an anchor goes on while one straight segment passes within
// the tolerance of every point on the way, and reaches as far as they do.
// This is sleeve fitting (Zhao and Saalfeld), one pass with no trigonometry
// and no division.
// Keeps the first and the last point; returns how many points are left.
int FitSleeve(QPointF* points, int count, double tolerance) {
    if (count <= 2) return count;
    int kept = 1;
    QPointF anchor = points[0];
    Cone cone{};
    bool narrowed = false;
    double reach = 0;  // of the farthest point passed since the anchor
    for (int i = 1; i < count; ++i) {
        double vx = points[i].x() - anchor.x();
        double vy = points[i].y() - anchor.y();
        double length = std::sqrt(vx * vx + vy * vy);
        if ((narrowed && !cone.Holds(vx, vy)) || length + tolerance < reach) {
            // No segment from the anchor through this point passes the
            // points before it: the segment ends at the point before.
            anchor = points[i - 1];
            points[kept++] = anchor;
            vx = points[i].x() - anchor.x();
            vy = points[i].y() - anchor.y();
            length = std::sqrt(vx * vx + vy * vy);
            narrowed = false;
            reach = 0;
        }
        reach = std::max(reach, length);
        if (length <= tolerance) continue;  // any direction passes near it
        // The directions whose rays pass within the tolerance of this
        // point: v turned either way by the angle whose sine is
        // tolerance / length, each scaled by length (only directions count).
        const double t = tolerance;
        const double c = std::sqrt(length * length - t * t);
        const Cone own{vx * c + vy * t, -vx * t + vy * c, vx * c - vy * t, vx * t + vy * c};
        if (!narrowed) {
            cone = own;
            narrowed = true;
            continue;
        }
        // This point's direction lies in both cones, so they overlap.
        if (cone.Holds(own.rightX, own.rightY)) {
            cone.rightX = own.rightX;
            cone.rightY = own.rightY;
        }
        if (cone.Holds(own.leftX, own.leftY)) {
            cone.leftX = own.leftX;
            cone.leftY = own.leftY;
        }
    }
    points[kept++] = points[count - 1];
    return kept;
}

}  // namespace

void PixelOutline::Build(const ShapeView& shape, const PictureFrame& frame) {
    points_.clear();
    partEnds_.clear();
    parts_.Find(shape);
    points_.resize(static_cast<std::size_t>(std::max(shape.vertexCount, 0)));
    QPointF* const out = points_.data();
    int kept = 0;
    // Kept in locals, so that they stay in registers.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (const auto& [begin, end] : parts_.Ranges()) {
        const int firstKept = kept;
        std::int64_t lastCellX = 0, lastCellY = 0;
        for (int i = begin; i < end; ++i) {
            const QPointF p = frame.ToPixel(shape.x[i], shape.y[i]);
            if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
            const std::int64_t cellX = Cell(p.x());
            const std::int64_t cellY = Cell(p.y());
            // Written every time and counted only when kept, with no branch
            // (hence | rather than ||): whether a vertex starts a new pixel
            // is a coin toss the processor would often guess wrong. The
            // first and the last vertex always count: a line ends where it
            // ends, and a ring closes on its own first vertex.
            const bool keep = (kept == firstKept) | (cellX != lastCellX) | (cellY != lastCellY) | (i == end - 1);
            out[kept] = p;
            kept += keep;
            lastCellX = keep ? cellX : lastCellX;
            lastCellY = keep ? cellY : lastCellY;
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        if (kept == firstKept) continue;
        kept = firstKept + FitSleeve(out + firstKept, kept - firstKept, kTolerance);
        partEnds_.push_back(kept);
    }
    points_.resize(kept);
    minX_ = minX;
    minY_ = minY;
    maxX_ = maxX;
    maxY_ = maxY;
}

bool PixelOutline::InOnePixel() const {
    return !empty() && std::floor(minX_) == std::floor(maxX_) && std::floor(minY_) == std::floor(maxY_);
}

}  // namespace kernmark::picture
