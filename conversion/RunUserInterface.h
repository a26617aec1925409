#pragma once
// What a conversion run needs from whoever started it. The window, the
// command-line tool and the tests each provide their own.

#include <cstdint>
#include <limits>
#include <string>

namespace kernmark {

// What one row of the table says, before its text is formatted.
struct ShapeResult {
    int number;              // the shape's number, from 0
    bool found;              // false when no scan line found an inside point
    std::int32_t x, y;       // the point on the integer grid (whatever the last attempt left when not found)
    int parts;               // iPart
    std::int64_t spanWidth;  // leng_a
    // Under the label placement only (NaN otherwise): a point that is not on
    // the grid (the middle of a line) in map units, and the radius of the
    // largest circle around a polygon's point, in map units.
    double mapX = std::numeric_limits<double>::quiet_NaN();
    double mapY = std::numeric_limits<double>::quiet_NaN();
    double clearance = std::numeric_limits<double>::quiet_NaN();
};

class RunUserInterface {
public:
    virtual ~RunUserInterface() = default;

    // Shows the chosen scale factor, e.g. "ゲタ10000000".
    virtual void SetScaleCaption(const std::string& caption) = 0;

    // Tells the user that no inside point was found for a shape and waits
    // until it has been acknowledged; the run then goes on.
    virtual void ShowFailureNotice(const std::string& text, int shapeNumber) = 0;

    // Decimals for coordinates: 0..6, anything else means "none chosen".
    virtual int DigitsSetting() = 0;

    // After each row has been written, for a caller that keeps the points
    // (a layer, a picture). Keeping nothing costs a run nothing more.
    virtual void RowWritten(const ShapeResult& /*row*/, double /*scaleFactor*/) {}
};

}  // namespace kernmark
