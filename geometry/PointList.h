#pragma once
// The vertices of the one shape being processed, on the scaled integer grid,
// and the scan-line search for a point inside it.
//
// There is one list for the whole process, reused shape after shape: fixed
// arrays, nothing allocated per shape or per scan. Points form one path from
// point 1 to point `count`; nothing joins the last point back to the first,
// except the look-ahead of an on-line vertex, which continues from point 1.
// Every integer sum and difference is overflow-checked and every slot access
// is bounds-checked: a violation stops the run, it never wraps.

#include <algorithm>
#include <array>
#include <cstdint>

#include "RunError.h"

namespace kernmark {

inline constexpr int kPointCapacity = 8000;
inline constexpr int kCrossingCapacity = 1000;

struct TPointList {
    // Slots 1..kPointCapacity are used; index 0 is never touched.
    std::array<std::int32_t, kPointCapacity + 1> x{};
    std::array<std::int32_t, kPointCapacity + 1> y{};
    std::int32_t count = 0;
    // Set by the first AddPoint after ClearPoints and widened by every later one.
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

extern TPointList PointList;

// Width of the widest inside span of the last scan, -1 when that scan found
// fewer than two crossings. Only ScanLineCenter writes it.
extern std::int32_t SpanWidth;

void ClearPoints();

// Appends a point; n receives the new count. The 8001st point is the range
// error. Inline: it runs once per vertex.
inline void AddPoint(std::int32_t x, std::int32_t y, std::int32_t& n) {
    TPointList& list = PointList;
    if (list.count >= kPointCapacity) RaiseRangeError();
    const std::int32_t next = list.count + 1;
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

// Scan the line through the middle of the bounding box. X and Y are set to the
// box's middle before the scan; false at once (nothing touched) below 3 points.
bool FindCenter(std::int32_t& X, std::int32_t& Y);

// Scan the line at fraction f of the box's height; X and Y start at the same
// fraction of the box's width and height.
bool FindCenterAt(std::int32_t& X, std::int32_t& Y, double f);

// One scan on the line at height yL. True when the crossings pair up into a
// span of positive width; X becomes the middle of the widest (leftmost on a
// tie) as soon as it is seen, whatever the result.
bool ScanLineCenter(std::int32_t& X, std::int32_t yL);

}  // namespace kernmark
