#pragma once
// The two sets of limits the finder works under, and the point list of each.
// A run chooses one once; the finder is written once for both, so the code
// that runs per vertex and per scan never asks which.
//
// FixedLimits are the design and the default everywhere: fixed arrays of
// 8000 points and 1000 crossings per scan line, and every difference and sum
// of scaled coordinates in 32 bits, so a shape wider or taller than
// 2147483647 scaled units is the overflow error. Stored tables and users'
// habits depend on exactly these results and errors.
//
// LiftedLimits are for today's detailed boundaries and world maps: a list
// that grows to the largest shape met and is then reused, an unbounded
// crossing list, and differences and sums in 64 bits. Scaled vertices are
// 32-bit under both. Wherever a run under the fixed limits completes, one
// under the lifted limits computes the same values.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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

// The one list of the fixed limits, for the whole process.
extern TPointList PointList;

// Width of the widest inside span of the last scan under the fixed limits,
// -1 when that scan found fewer than two crossings. Only ScanLineCenter
// writes it.
extern std::int32_t SpanWidth;

struct TGrowingPointList {
    // Slots 1..LastSlot() are there to use; index 0 is never touched.
    std::vector<std::int32_t> x = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> y = std::vector<std::int32_t>(1);
    std::int64_t count = 0;
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

    std::int64_t LastSlot() const { return static_cast<std::int64_t>(x.size()) - 1; }
    // Makes slots 1..points usable; the slots never shrink, so once the
    // largest shape has been met nothing more is allocated.
    void Reserve(std::int64_t points);
};

// The list and the span width of the lifted limits; the width is the 64-bit
// counterpart of SpanWidth.
extern TGrowingPointList LiftedPointList;
extern std::int64_t LiftedSpanWidth;

struct FixedLimits {
    using Count = std::int32_t;   // points in the list, slot numbers
    using Extent = std::int32_t;  // differences and sums of scaled coordinates, span widths
    using List = TPointList;
    static List& Points() { return PointList; }
    static Extent& Span() { return SpanWidth; }
    static constexpr Count LastSlot(const List&) { return kPointCapacity; }
    // The 8001st point is the range error.
    static void MakeRoomForPoint(const List& list) {
        if (list.count >= kPointCapacity) RaiseRangeError();
    }
    // The arrays are fixed: there is nothing to prepare.
    static void ReservePoints(std::int64_t) {}
};

struct LiftedLimits {
    using Count = std::int64_t;
    using Extent = std::int64_t;
    using List = TGrowingPointList;
    static List& Points() { return LiftedPointList; }
    static Extent& Span() { return LiftedSpanWidth; }
    static Count LastSlot(const List& list) { return list.LastSlot(); }
    // Only for a caller that did not reserve: doubling keeps it linear.
    static void MakeRoomForPoint(List& list) {
        if (list.count >= list.LastSlot()) list.Reserve(std::max<std::int64_t>(2 * list.count, 1024));
    }
    static void ReservePoints(std::int64_t points) { LiftedPointList.Reserve(points); }
};

}  // namespace kernmark
