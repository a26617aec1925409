#pragma once
// What one row of the table says, before its text is formatted: the one
// row type of every placement. A value a placement does not give, or a
// shape does not have, is absent rather than a marker value.

#include <cstdint>
#include <optional>

#include "geometry/LineMiddle.h"

namespace kernmark {

struct GridPoint {
    std::int32_t x, y;
    bool operator==(const GridPoint&) const = default;
};

struct ShapeRow {
    int number = 0;      // the shape's number, from 0
    bool found = false;  // false: the shape got the notice
    int parts = 1;       // iPart
    // The point on the integer grid. The table placement keeps whatever its
    // last scan line left even when none found a point, as its table always
    // has; the label placement gives one only for a found polygon point.
    std::optional<GridPoint> grid;
    // A point off the grid, in map units: a line's middle.
    std::optional<MapPoint> map;
    std::optional<std::int64_t> spanWidth;  // leng_a
    // The radius of the largest circle around a polygon's label point, in map units.
    std::optional<double> clearance;
    // The largest box of the label's shape around a polygon's box point, in map units.
    std::optional<double> boxWidth, boxHeight;

    bool operator==(const ShapeRow&) const = default;
};

}  // namespace kernmark
