#include "Finder.h"

#include <algorithm>

#include <emmintrin.h>

#include "Arithmetic.h"
#include "CrossingX.h"
#include "GridScaling.h"
#include "RunError.h"

namespace kernmark {

namespace {

// The walk of a scan, for a list of two or more points. Its index then stays
// within 1..count: the walk ends on reaching count, and the look-ahead goes
// back to 1 past it. As count never exceeds the last slot, neither the slot
// check nor the overflow check on the index can fire, and this walk reads
// the slots directly. The previous point is always the one before the
// current index.
//
// An edge with both ends strictly above or strictly below the line adds
// nothing and moves nothing, and most edges are such edges: they are passed
// over four at a time (SSE2, part of x86-64) until a block holds another.
template <typename Limits>
void WalkCrossings(const typename Limits::List& list, std::int32_t yL, typename Limits::Crossings& crossings) {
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

// The crossings sorted and paired into spans: X and the width of the
// widest, and whether the scan found a point.
template <typename Limits>
bool PairCrossings(std::int32_t& X, typename Limits::Crossings& crossings, typename Limits::Extent& spanWidth) {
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
    spanWidth = best;
    return crossings.n > 0 && crossings.n % 2 == 0 && best > 0;
}

}  // namespace

template <typename Limits>
bool Finder<Limits>::FindCenter(std::int32_t& X, std::int32_t& Y) {
    if (points_.count < 3) return false;
    const Extent w = CheckedSub(Extent{points_.MaxX}, Extent{points_.MinX});
    const Extent h = CheckedSub(Extent{points_.MaxY}, Extent{points_.MinY});
    // The middle lies inside the box, so it fits 32 bits even when w and h do not.
    X = NarrowToInt32(CheckedAdd(Extent{points_.MinX}, w / 2));
    Y = NarrowToInt32(CheckedAdd(Extent{points_.MinY}, h / 2));
    return ScanLineCenter(X, Y);
}

template <typename Limits>
bool Finder<Limits>::FindCenterAt(std::int32_t& X, std::int32_t& Y, double f) {
    if (points_.count < 3) return false;
    const Extent w = CheckedSub(Extent{points_.MaxX}, Extent{points_.MinX});
    const Extent h = CheckedSub(Extent{points_.MaxY}, Extent{points_.MinY});
    X = NarrowToInt32(CheckedAdd(std::int64_t{points_.MinX}, RoundedFraction(w, f)));
    Y = NarrowToInt32(CheckedAdd(std::int64_t{points_.MinY}, RoundedFraction(h, f)));
    return ScanLineCenter(X, Y);
}

template <typename Limits>
bool Finder<Limits>::ScanLineCenter(std::int32_t& X, std::int32_t yL) {
    crossings_.n = 0;
    // A list of fewer than two points has no edge to cross.
    if (points_.count >= 2) WalkCrossings<Limits>(points_, yL, crossings_);
    return PairCrossings<Limits>(X, crossings_, spanWidth_);
}

template class Finder<FixedLimits>;
template class Finder<LiftedLimits>;

}  // namespace kernmark
