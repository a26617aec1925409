#pragma once
// The two sets of limits the finder works under. A run chooses one once; the
// finder is written once for both, so the code that runs per vertex and per
// scan never asks which.
//
// FixedLimits are the design and the default everywhere: fixed arrays of
// 8000 points and 1000 crossings per scan line, and every difference and sum
// of scaled coordinates in 32 bits, so a shape wider or taller than
// 2147483647 scaled units is the overflow error. Stored tables and users'
// habits depend on exactly these results and errors.
//
// LiftedLimits are for today's detailed boundaries and world maps: a point
// list that grows to the largest shape met and is then reused, a crossing
// list that grows the same way, and differences and sums in 64 bits. Scaled
// vertices are 32-bit under both. Wherever a run under the fixed limits
// completes, one under the lifted limits computes the same values.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "RunError.h"

namespace kernmark {

inline constexpr int kPointCapacity = 8000;
inline constexpr int kCrossingCapacity = 1000;

// The vertices of one shape on the grid, as one path from slot 1 to `count`.
struct TPointList {
    // Slots 1..kPointCapacity are used; index 0 is never touched.
    std::array<std::int32_t, kPointCapacity + 1> x{};
    std::array<std::int32_t, kPointCapacity + 1> y{};
    std::int32_t count = 0;
    // Set by the first AddPoint after ClearPoints and widened by every later one.
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

struct TGrowingPointList {
    // Slots 1..LastSlot() are there to use; index 0 is never touched.
    std::vector<std::int32_t> x = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> y = std::vector<std::int32_t>(1);
    std::int64_t count = 0;
    std::int32_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;

    std::int64_t LastSlot() const { return static_cast<std::int64_t>(x.size()) - 1; }
    // Makes slots 1..points usable; the slots never shrink, so once the
    // largest shape has been met nothing more is allocated.
    void Reserve(std::int64_t points) {
        if (points <= LastSlot()) return;
        x.resize(static_cast<std::size_t>(points) + 1);
        y.resize(static_cast<std::size_t>(points) + 1);
    }
};

// The crossings of one scan line, unsorted.
struct TCrossingList {
    std::array<std::int32_t, kCrossingCapacity> values;
    std::int32_t n = 0;

    // The 1001st crossing is the range error.
    void Append(std::int32_t x) {
        if (n >= kCrossingCapacity) RaiseRangeError();
        values[n++] = x;
    }
};

struct TGrowingCrossingList {
    // Grows to the most crossings any scan has met and keeps that size.
    std::vector<std::int32_t> values;
    std::int64_t n = 0;

    void Append(std::int32_t x) {
        if (n == static_cast<std::int64_t>(values.size()))
            values.resize(std::max<std::size_t>(2 * values.size(), 1024));
        values[n++] = x;
    }
};

struct FixedLimits {
    using Count = std::int32_t;   // points in the list, slot numbers
    using Extent = std::int32_t;  // differences and sums of scaled coordinates, span widths
    using List = TPointList;
    using Crossings = TCrossingList;
    static constexpr Count LastSlot(const List&) { return kPointCapacity; }
    // The 8001st point is the range error.
    static void MakeRoomForPoint(const List& list) {
        if (list.count >= kPointCapacity) RaiseRangeError();
    }
    // The arrays are fixed: there is nothing to prepare.
    static void ReservePoints(List&, std::int64_t) {}
};

struct LiftedLimits {
    using Count = std::int64_t;
    using Extent = std::int64_t;
    using List = TGrowingPointList;
    using Crossings = TGrowingCrossingList;
    static Count LastSlot(const List& list) { return list.LastSlot(); }
    // Only for a caller that did not reserve: doubling keeps it linear.
    static void MakeRoomForPoint(List& list) {
        if (list.count >= list.LastSlot()) list.Reserve(std::max<std::int64_t>(2 * list.count, 1024));
    }
    static void ReservePoints(List& list, std::int64_t points) { list.Reserve(points); }
};

}  // namespace kernmark
