#include "PointList.h"

#include <algorithm>
#include <array>
#include <vector>

#include <emmintrin.h>

#include "Arithmetic.h"
#include "RunError.h"

namespace kernmark {

TPointList PointList;
std::int32_t SpanWidth = 0;

TGrowingPointList LiftedPointList;
std::int64_t LiftedSpanWidth = 0;

void TGrowingPointList::Reserve(std::int64_t points) {
    if (points <= LastSlot()) return;
    x.resize(static_cast<std::size_t>(points) + 1);
    y.resize(static_cast<std::size_t>(points) + 1);
}

namespace {

struct Point {
    std::int32_t x, y;
};

template <typename Limits>
Point PointAt(const typename Limits::List& list, typename Limits::Count i) {
    if (i < 1 || i > Limits::LastSlot(list)) RaiseRangeError();
    return {list.x[i], list.y[i]};
}

// The crossings of the current scan; one scan at a time, so one store serves.
template <typename Limits>
struct CrossingList;

template <>
struct CrossingList<FixedLimits> {
    std::array<std::int32_t, kCrossingCapacity> values;
    std::int32_t n = 0;

    void Append(std::int32_t x) {
        if (n >= kCrossingCapacity) RaiseRangeError();
        values[n++] = x;
    }
};

template <>
struct CrossingList<LiftedLimits> {
    // Grows to the most crossings any scan has met and keeps that size.
    std::vector<std::int32_t> values;
    std::int64_t n = 0;

    void Append(std::int32_t x) {
        if (n == static_cast<std::int64_t>(values.size()))
            values.resize(std::max<std::size_t>(2 * values.size(), 1024));
        values[n++] = x;
    }
};

template <typename Limits>
CrossingList<Limits> Crossings;

// The walk of ScanLineCenter below for a list of two or more points, which
// is every list the finder scans. Its index then stays within 1..count: the
// walk ends on reaching count, and the look-ahead goes back to 1 past it. As
// count never exceeds the last slot, neither the slot check nor the overflow
// check on the index can fire, and this walk reads the slots directly. The
// previous point is always the one before the current index.
//
// An edge with both ends strictly above or strictly below the line adds
// nothing and moves nothing, and most edges are such edges: they are passed
// over four at a time (SSE2, part of x86-64) until a block holds another.
template <typename Limits>
void WalkCrossings(const typename Limits::List& list, std::int32_t yL, CrossingList<Limits>& crossings) {
    using Count = typename Limits::Count;
    using Extent = typename Limits::Extent;
    const std::int32_t* const x = &list.x[0];
    const std::int32_t* const y = &list.y[0];
    const Count count = list.count;
    const __m128i line = _mm_set1_epi32(yL);
    for (Count i = 2;; ++i) {
        // Edges i .. i + 3, from points i - 1 .. i + 3.
        while (i + 3 <= count) {
            const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i - 1));
            const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
            const __m128i above = _mm_and_si128(_mm_cmpgt_epi32(from, line), _mm_cmpgt_epi32(to, line));
            const __m128i below = _mm_and_si128(_mm_cmplt_epi32(from, line), _mm_cmplt_epi32(to, line));
            if (_mm_movemask_epi8(_mm_or_si128(above, below)) != 0xffff) break;
            i += 4;
        }
        if (i > count) return;
        const std::int32_t y0 = y[i - 1];
        const std::int32_t y1 = y[i];
        if ((y0 > yL && y1 < yL) || (y0 < yL && y1 > yL)) {
            crossings.Append(CrossingX<Extent>(x[i - 1], y0, x[i], y1, yL));
        } else if (y1 == yL && y0 != yL) {
            // The path arrives on the line: it crosses only if it leaves on
            // the other side. A run along the line counts once, at its first
            // vertex in walk order.
            const std::int32_t xOn = x[i];
            const bool above = y0 > yL;
            bool wrapped = false;
            for (;;) {
                ++i;
                if (i > count) {
                    if (wrapped) break;
                    wrapped = true;
                    i = 1;
                }
                if (y[i] == yL) continue;
                if ((y[i] < yL && above) || (y[i] > yL && !above)) crossings.Append(xOn);
                break;
            }
            if (wrapped) return;
        }
        if (i >= count) return;
    }
}

// The crossings sorted and paired into spans: X and the span width of the
// widest, and whether the scan found a point.
template <typename Limits>
bool PairCrossings(std::int32_t& X, CrossingList<Limits>& crossings) {
    using Count = typename Limits::Count;
    using Extent = typename Limits::Extent;
    // The original sorted by adjacent exchanges; any ascending sort gives the same list.
    std::sort(crossings.values.begin(), crossings.values.begin() + crossings.n);

    Extent best = -1;
    for (Count j = 0; j + 1 < crossings.n; j += 2) {
        const Extent w = CheckedSub(Extent{crossings.values[j + 1]}, Extent{crossings.values[j]});
        if (w > best) {
            best = w;
            // Between two crossings, so within 32 bits even when w is not.
            X = NarrowToInt32(CheckedAdd(Extent{crossings.values[j]}, w / 2));
        }
    }
    Limits::Span() = best;
    return crossings.n > 0 && crossings.n % 2 == 0 && best > 0;
}

}  // namespace

template <typename Limits>
bool FindCenter(std::int32_t& X, std::int32_t& Y) {
    using Extent = typename Limits::Extent;
    const typename Limits::List& list = Limits::Points();
    if (list.count < 3) return false;
    const Extent w = CheckedSub(Extent{list.MaxX}, Extent{list.MinX});
    const Extent h = CheckedSub(Extent{list.MaxY}, Extent{list.MinY});
    // The middle lies inside the box, so it fits 32 bits even when w and h do not.
    X = NarrowToInt32(CheckedAdd(Extent{list.MinX}, w / 2));
    Y = NarrowToInt32(CheckedAdd(Extent{list.MinY}, h / 2));
    return ScanLineCenter<Limits>(X, Y);
}

template <typename Limits>
bool FindCenterAt(std::int32_t& X, std::int32_t& Y, double f) {
    using Extent = typename Limits::Extent;
    const typename Limits::List& list = Limits::Points();
    if (list.count < 3) return false;
    const Extent w = CheckedSub(Extent{list.MaxX}, Extent{list.MinX});
    const Extent h = CheckedSub(Extent{list.MaxY}, Extent{list.MinY});
    X = NarrowToInt32(CheckedAdd(std::int64_t{list.MinX}, RoundedFraction(w, f)));
    Y = NarrowToInt32(CheckedAdd(std::int64_t{list.MinY}, RoundedFraction(h, f)));
    return ScanLineCenter<Limits>(X, Y);
}

template <typename Limits>
bool ScanLineCenter(std::int32_t& X, std::int32_t yL) {
    using Count = typename Limits::Count;
    using Extent = typename Limits::Extent;
    const typename Limits::List& list = Limits::Points();
    CrossingList<Limits>& crossings = Crossings<Limits>;
    crossings.n = 0;
    if (list.count >= 2) {
        WalkCrossings<Limits>(list, yL, crossings);
        return PairCrossings<Limits>(X, crossings);
    }
    // Fewer than two points (no caller of the finder scans such a list): the
    // walk runs on past count until a slot check stops it.
    Count i = 1;
    Point p0 = PointAt<Limits>(list, i);
    Point p1{};
    bool wrapped = false;
    const Count count = list.count;

    for (;;) {
        i = CheckedAdd(i, Count{1});
        p1 = PointAt<Limits>(list, i);

        // The edge crosses strictly between its ends. Evaluated without
        // short-circuit: about half the vertices lie above any line, so a
        // branch on each side would be mispredicted half the time.
        const bool crosses = (static_cast<int>(p0.y > yL) & static_cast<int>(p1.y < yL)) |
                             (static_cast<int>(p0.y < yL) & static_cast<int>(p1.y > yL));
        if (crosses) {
            crossings.Append(CrossingX<Extent>(p0.x, p0.y, p1.x, p1.y, yL));
        } else if (p1.y == yL && p0.y != yL) {
            // The path arrives on the line: it crosses only if it leaves on
            // the other side. A run along the line counts once, at its first
            // vertex in walk order.
            const std::int32_t xOn = p1.x;
            const bool above = p0.y > yL;
            for (;;) {
                i = CheckedAdd(i, Count{1});
                if (i > count) {
                    if (wrapped) break;
                    wrapped = true;
                    i = 1;
                }
                p1 = PointAt<Limits>(list, i);
                if (p1.y == yL) continue;
                if ((p1.y < yL && above) || (p1.y > yL && !above)) crossings.Append(xOn);
                break;
            }
        }

        p0 = p1;
        if (wrapped || i == count) break;
    }

    return PairCrossings<Limits>(X, crossings);
}

template bool FindCenter<FixedLimits>(std::int32_t&, std::int32_t&);
template bool FindCenter<LiftedLimits>(std::int32_t&, std::int32_t&);
template bool FindCenterAt<FixedLimits>(std::int32_t&, std::int32_t&, double);
template bool FindCenterAt<LiftedLimits>(std::int32_t&, std::int32_t&, double);
template bool ScanLineCenter<FixedLimits>(std::int32_t&, std::int32_t);
template bool ScanLineCenter<LiftedLimits>(std::int32_t&, std::int32_t);

}  // namespace kernmark
