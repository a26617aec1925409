#pragma once
// The vertices of the one shape being processed, on the scaled integer grid,
// and the scan-line search for a point inside it.
//
// A Finder owns its point list, its crossing list and the span width of its
// last scan; a run holds one for its whole length and reuses its lists shape
// after shape, so nothing is allocated per shape or per scan (the lifted
// lists grow only when a shape is larger than any before). Points form one
// path from point 1 to point `count`; nothing joins the last point back to
// the first, except the look-ahead of an on-line vertex, which continues
// from point 1. Every integer sum and difference is overflow-checked and
// every slot access is bounds-checked: a violation stops the run, it never
// wraps.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "FinderLimits.h"
#include "GridScaling.h"
#include "RunError.h"

namespace kernmark {

template <typename Limits = FixedLimits>
class Finder {
public:
    using Count = typename Limits::Count;
    using Extent = typename Limits::Extent;
    using List = typename Limits::List;

    void ClearPoints() { points_.count = 0; }

    // Appends a point. Under the fixed limits the 8001st point is the range
    // error. Inline: it runs once per vertex.
    void AddPoint(std::int32_t x, std::int32_t y) {
        Limits::MakeRoomForPoint(points_);
        const Count next = points_.count + 1;
        points_.count = next;
        points_.x[next] = x;
        points_.y[next] = y;
        if (next == 1) {
            points_.MinX = points_.MaxX = x;
            points_.MinY = points_.MaxY = y;
        } else {
            points_.MinX = std::min(points_.MinX, x);
            points_.MinY = std::min(points_.MinY, y);
            points_.MaxX = std::max(points_.MaxX, x);
            points_.MaxY = std::max(points_.MaxY, y);
        }
    }

    // Scan the line through the middle of the bounding box. X and Y are set
    // to the box's middle before the scan; false at once (nothing touched)
    // below 3 points.
    bool FindCenter(std::int32_t& X, std::int32_t& Y);

    // Scan the line at fraction f of the box's height; X and Y start at the
    // same fraction of the box's width and height.
    bool FindCenterAt(std::int32_t& X, std::int32_t& Y, double f);

    // One scan on the line at height yL. True when the crossings pair up
    // into a span of positive width; X becomes the middle of the widest
    // (leftmost on a tie) as soon as it is seen, whatever the result. The
    // widest span's width becomes SpanWidth(), -1 for fewer than two
    // crossings.
    bool ScanLineCenter(std::int32_t& X, std::int32_t yL);

    // The width of the widest span of the last scan; 0 before any.
    Extent SpanWidth() const { return spanWidth_; }

    const List& Points() const { return points_; }

    // --- Filling a shape in bulk --------------------------------------------
    // For a caller that knows before the first point that a shape can raise
    // no error: it has made sure of the room (HasRoomFor) and every
    // coordinate is settled by the double product. These skip AddPoint's
    // per-point room check and keep the box as AddPoint would: the least and
    // greatest of all points, which do not depend on the order they come in.

    // Makes room for `points` points where the list can grow; nothing under
    // the fixed limits, whose arrays stay as they are.
    void ReservePoints(std::int64_t points) { Limits::ReservePoints(points_, points); }

    // True when `points` more points fit in the list as it is.
    bool HasRoomFor(std::int64_t points) const {
        return points <= std::int64_t{Limits::LastSlot(points_)} - std::int64_t{points_.count};
    }

    // Appends n >= 1 points scaled from xs and ys by the double product (see
    // ScaleCoordinatesByDoubleProduct). False when a value is not settled by
    // it: the points appended and the box are then meaningless, and the
    // shape must be fed again point by point, which raises whatever error
    // that value brings.
    bool AppendScaledPoints(const double* xs, const double* ys, int n, double scaleFactor) {
        if (points_.count == 0) {
            points_.MinX = points_.MinY = std::numeric_limits<std::int32_t>::max();
            points_.MaxX = points_.MaxY = std::numeric_limits<std::int32_t>::min();
        }
        std::int32_t* const x = &points_.x[points_.count + 1];
        std::int32_t* const y = &points_.y[points_.count + 1];
        const bool settledX = ScaleCoordinatesByDoubleProduct(xs, n, scaleFactor, x, points_.MinX, points_.MaxX);
        const bool settledY = ScaleCoordinatesByDoubleProduct(ys, n, scaleFactor, y, points_.MinY, points_.MaxY);
        points_.count += n;
        return settledX && settledY;
    }

    // Appends a copy of point i (1 <= i <= count), which is inside the box already.
    void AppendCopyOfPoint(Count i) {
        const Count next = points_.count + 1;
        points_.x[next] = points_.x[i];
        points_.y[next] = points_.y[i];
        points_.count = next;
    }

private:
    List points_;
    typename Limits::Crossings crossings_;
    Extent spanWidth_ = 0;
};

extern template class Finder<FixedLimits>;
extern template class Finder<LiftedLimits>;

}  // namespace kernmark
