#pragma once
// The vertices of the one shape being processed, on the scaled integer grid,
// and the scan-line search for a point inside it.
//
// There is one list for the whole process under each set of limits (see
// FinderLimits.h), reused shape after shape: nothing is allocated per shape
// or per scan. Points form one path from point 1 to point `count`; nothing
// joins the last point back to the first, except the look-ahead of an
// on-line vertex, which continues from point 1. Every integer sum and
// difference is overflow-checked and every slot access is bounds-checked: a
// violation stops the run, it never wraps.
//
// Each function takes the limits as its template argument; without one it
// works on PointList and SpanWidth under the fixed limits.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Arithmetic.h"
#include "FinderLimits.h"
#include "RunError.h"

namespace kernmark {

template <typename Limits = FixedLimits>
void ClearPoints() {
    Limits::Points().count = 0;
}

// Appends a point; n receives the new count. Under the fixed limits the
// 8001st point is the range error. Inline: it runs once per vertex.
template <typename Limits = FixedLimits>
inline void AddPoint(std::int32_t x, std::int32_t y, typename Limits::Count& n) {
    typename Limits::List& list = Limits::Points();
    Limits::MakeRoomForPoint(list);
    const typename Limits::Count next = list.count + 1;
    list.count = next;
    list.x[next] = x;
    list.y[next] = y;
    if (next == 1) {
        list.MinX = list.MaxX = x;
        list.MinY = list.MaxY = y;
    } else {
        list.MinX = std::min(list.MinX, x);
        list.MinY = std::min(list.MinY, y);
        list.MaxX = std::max(list.MaxX, x);
        list.MaxY = std::max(list.MaxY, y);
    }
    n = next;
}

// --- Filling a shape in bulk ------------------------------------------------
// For a caller that knows before the first point that a shape can raise no
// error: it has made sure of the room (HasRoomFor) and every coordinate is
// settled by the double product. These skip AddPoint's per-point room check
// and keep the box as AddPoint would: the least and greatest of all points,
// which do not depend on the order in which they come.

// True when `points` more points fit in the list as it is.
template <typename Limits = FixedLimits>
bool HasRoomFor(std::int64_t points) {
    const typename Limits::List& list = Limits::Points();
    return points <= std::int64_t{Limits::LastSlot(list)} - std::int64_t{list.count};
}

// Appends n >= 1 points scaled from xs and ys by the double product (see
// ScaleCoordinatesByDoubleProduct). False when a value is not settled by it:
// the points appended and the box are then meaningless, and the shape must
// be fed again point by point, which raises whatever error that value brings.
template <typename Limits = FixedLimits>
bool AppendScaledPoints(const double* xs, const double* ys, int n, double scaleFactor) {
    typename Limits::List& list = Limits::Points();
    if (list.count == 0) {
        list.MinX = list.MinY = std::numeric_limits<std::int32_t>::max();
        list.MaxX = list.MaxY = std::numeric_limits<std::int32_t>::min();
    }
    std::int32_t* const x = &list.x[list.count + 1];
    std::int32_t* const y = &list.y[list.count + 1];
    const bool settledX = ScaleCoordinatesByDoubleProduct(xs, n, scaleFactor, x, list.MinX, list.MaxX);
    const bool settledY = ScaleCoordinatesByDoubleProduct(ys, n, scaleFactor, y, list.MinY, list.MaxY);
    list.count += n;
    return settledX && settledY;
}

// Appends a copy of point i (1 <= i <= count), which is inside the box already.
template <typename Limits = FixedLimits>
void AppendCopyOfPoint(typename Limits::Count i) {
    typename Limits::List& list = Limits::Points();
    const typename Limits::Count next = list.count + 1;
    list.x[next] = list.x[i];
    list.y[next] = list.y[i];
    list.count = next;
}

// Scan the line through the middle of the bounding box. X and Y are set to the
// box's middle before the scan; false at once (nothing touched) below 3 points.
template <typename Limits = FixedLimits>
bool FindCenter(std::int32_t& X, std::int32_t& Y);

// Scan the line at fraction f of the box's height; X and Y start at the same
// fraction of the box's width and height.
template <typename Limits = FixedLimits>
bool FindCenterAt(std::int32_t& X, std::int32_t& Y, double f);

// One scan on the line at height yL. True when the crossings pair up into a
// span of positive width; X becomes the middle of the widest (leftmost on a
// tie) as soon as it is seen, whatever the result. The widest span's width
// goes to Limits::Span() (SpanWidth under the fixed limits).
template <typename Limits = FixedLimits>
bool ScanLineCenter(std::int32_t& X, std::int32_t yL);

extern template bool FindCenter<FixedLimits>(std::int32_t&, std::int32_t&);
extern template bool FindCenter<LiftedLimits>(std::int32_t&, std::int32_t&);
extern template bool FindCenterAt<FixedLimits>(std::int32_t&, std::int32_t&, double);
extern template bool FindCenterAt<LiftedLimits>(std::int32_t&, std::int32_t&, double);
extern template bool ScanLineCenter<FixedLimits>(std::int32_t&, std::int32_t);
extern template bool ScanLineCenter<LiftedLimits>(std::int32_t&, std::int32_t);

}  // namespace kernmark
