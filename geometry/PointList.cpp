#include "PointList.h"

#include <algorithm>

#include "Arithmetic.h"
#include "RunError.h"

namespace kernmark {

TPointList PointList;
std::int32_t SpanWidth = 0;

namespace {

struct Point {
    std::int32_t x, y;
};

Point PointAt(std::int32_t i) {
    if (i < 1 || i > kPointCapacity) RaiseRangeError();
    return {PointList.x[i], PointList.y[i]};
}

// The crossings of the current scan; one scan at a time, so one store serves.
struct CrossingList {
    std::array<std::int32_t, kCrossingCapacity> values;
    std::int32_t n = 0;

    void Append(std::int32_t x) {
        if (n >= kCrossingCapacity) RaiseRangeError();
        values[n++] = x;
    }
};

CrossingList Crossings;

}  // namespace

void ClearPoints() { PointList.count = 0; }

bool FindCenter(std::int32_t& X, std::int32_t& Y) {
    if (PointList.count < 3) return false;
    const std::int32_t w = CheckedSub(PointList.MaxX, PointList.MinX);
    const std::int32_t h = CheckedSub(PointList.MaxY, PointList.MinY);
    X = CheckedAdd(PointList.MinX, w / 2);
    Y = CheckedAdd(PointList.MinY, h / 2);
    return ScanLineCenter(X, Y);
}

bool FindCenterAt(std::int32_t& X, std::int32_t& Y, double f) {
    if (PointList.count < 3) return false;
    const std::int32_t w = CheckedSub(PointList.MaxX, PointList.MinX);
    const std::int32_t h = CheckedSub(PointList.MaxY, PointList.MinY);
    X = NarrowToInt32(PointList.MinX + RoundedFraction(w, f));
    Y = NarrowToInt32(PointList.MinY + RoundedFraction(h, f));
    return ScanLineCenter(X, Y);
}

bool ScanLineCenter(std::int32_t& X, std::int32_t yL) {
    Crossings.n = 0;
    std::int32_t i = 1;
    Point p0 = PointAt(i);
    Point p1{};
    bool wrapped = false;
    const std::int32_t count = PointList.count;

    for (;;) {
        i = CheckedAdd(i, 1);
        p1 = PointAt(i);

        // The edge crosses strictly between its ends. Evaluated without
        // short-circuit: about half the vertices lie above any line, so a
        // branch on each side would be mispredicted half the time.
        const bool crosses = (static_cast<int>(p0.y > yL) & static_cast<int>(p1.y < yL)) |
                             (static_cast<int>(p0.y < yL) & static_cast<int>(p1.y > yL));
        if (crosses) {
            Crossings.Append(CrossingX(p0.x, p0.y, p1.x, p1.y, yL));
        } else if (p1.y == yL && p0.y != yL) {
            // The path arrives on the line: it crosses only if it leaves on
            // the other side. A run along the line counts once, at its first
            // vertex in walk order.
            const std::int32_t xOn = p1.x;
            const bool above = p0.y > yL;
            for (;;) {
                i = CheckedAdd(i, 1);
                if (i > count) {
                    if (wrapped) break;
                    wrapped = true;
                    i = 1;
                }
                p1 = PointAt(i);
                if (p1.y == yL) continue;
                if ((p1.y < yL && above) || (p1.y > yL && !above)) Crossings.Append(xOn);
                break;
            }
        }

        p0 = p1;
        if (wrapped || i == count) break;
    }

    // The original sorted by adjacent exchanges; any ascending sort gives the same list.
    std::sort(Crossings.values.begin(), Crossings.values.begin() + Crossings.n);

    std::int32_t best = -1;
    for (std::int32_t j = 0; j + 1 < Crossings.n; j += 2) {
        const std::int32_t w = CheckedSub(Crossings.values[j + 1], Crossings.values[j]);
        if (w > best) {
            best = w;
            X = CheckedAdd(Crossings.values[j], w / 2);
        }
    }
    SpanWidth = best;
    return Crossings.n > 0 && Crossings.n % 2 == 0 && best > 0;
}

}  // namespace kernmark
