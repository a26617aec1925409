#pragma once
// Draws one shape at a time: a polygon filled in the land tone with a thin
// outline and its holes open, a polyline as a line. A shape within a few
// pixels is drawn on whole pixels (no antialiasing): smoothing only blurs
// it at that size, and a picture of such shapes keeps few colours, which a
// palette PNG stores in a fraction of the time. Within one pixel it is that
// pixel.

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "PictureStyle.h"
#include "PixelOutline.h"

namespace kernmark::picture {

class ShapePainter {
public:
    ShapePainter(QPainter& painter, const PictureStyle& style);

    // A shape with at least one vertex.
    void Draw(const PixelOutline& outline, bool polygon);

private:
    void UseSmoothing(bool on);

    QPainter& painter_;
    QPen outlinePen_, linePen_;
    QBrush fill_;
    QPainterPath path_;  // reused for shapes of several parts
    bool smoothing_;
};

// A shape whose box is at most this many pixels wide and high is small;
// a tiny one is drawn as its outline alone.
inline constexpr double kSmallShapePixels = 8;
inline constexpr double kTinyShapePixels = 2;

}  // namespace kernmark::picture
