#pragma once
// How a picture looks: a light tone for the land, thin grey outlines, a dark
// dot for each inside point, a thin blue ring for a label point's circle and
// a warning red for each shape that has none.
// Sizes grow with the picture, so a large one still shows its dots.

#include <QColor>

#include <algorithm>

namespace kernmark::picture {

inline constexpr QRgb kBackgroundColour = qRgb(255, 255, 255);
inline constexpr QRgb kFillColour = qRgb(222, 232, 214);
inline constexpr QRgb kOutlineColour = qRgb(95, 110, 125);
inline constexpr QRgb kLineColour = qRgb(50, 90, 140);
inline constexpr QRgb kDotColour = qRgb(24, 52, 120);
inline constexpr QRgb kDotRimColour = qRgb(255, 255, 255);
inline constexpr QRgb kWarningColour = qRgb(230, 40, 20);
inline constexpr QRgb kClearanceColour = qRgb(40, 110, 200);

struct PictureStyle {
    double dotRadius;     // the dot's fill, inside its one-pixel white rim
    double warningWidth;  // the pen around a shape without a point
    double lineWidth;     // a polyline's pen; outlines are one pixel

    static PictureStyle ForLongSide(int longSide) {
        return {std::max(3.0, longSide / 250.0), std::max(2.0, longSide / 600.0), std::max(1.0, longSide / 1600.0)};
    }
};

}  // namespace kernmark::picture
