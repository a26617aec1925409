#include "ShapePainter.h"

#include <cmath>

namespace kernmark::picture {

namespace {

QPen ThinPen(QRgb colour, double width) {
    QPen pen{QColor(colour)};
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    // A one-pixel pen draws its lines directly, instead of filling the
    // outline of a stroke at several times the cost; in an SVG it stays one
    // pixel wide at any zoom.
    pen.setCosmetic(width <= 1);
    return pen;
}

}  // namespace

ShapePainter::ShapePainter(QPainter& painter, const PictureStyle& style)
    : painter_(painter),
      outlinePen_(ThinPen(kOutlineColour, 1)),
      linePen_(ThinPen(kLineColour, style.lineWidth)),
      fill_(QColor(kFillColour)),
      smoothing_(painter.testRenderHint(QPainter::Antialiasing)) {
    path_.setFillRule(Qt::OddEvenFill);
}

void ShapePainter::UseSmoothing(bool on) {
    if (on == smoothing_) return;
    painter_.setRenderHint(QPainter::Antialiasing, on);
    smoothing_ = on;
}

void ShapePainter::Draw(const PixelOutline& outline, bool polygon) {
    if (outline.InOnePixel()) {
        const QPointF corner = outline.bounds().topLeft();
        painter_.fillRect(QRectF(std::floor(corner.x()), std::floor(corner.y()), 1, 1), QColor(kOutlineColour));
        return;
    }
    const QRectF box = outline.bounds();
    UseSmoothing(box.width() > kSmallShapePixels || box.height() > kSmallShapePixels);

    const std::vector<QPointF>& points = outline.points();
    const std::vector<int>& ends = outline.partEnds();
    if (!polygon) {
        painter_.setPen(linePen_);
        for (std::size_t part = 0, begin = 0; part < ends.size(); begin = ends[part++])
            painter_.drawPolyline(points.data() + begin, ends[part] - static_cast<int>(begin));
        return;
    }
    painter_.setPen(outlinePen_);
    // Within two pixels the outline covers the shape: its fill would not
    // show, and would cost as much again.
    const bool tiny = box.width() <= kTinyShapePixels && box.height() <= kTinyShapePixels;
    painter_.setBrush(tiny ? Qt::NoBrush : fill_);
    if (ends.size() == 1) {
        painter_.drawPolygon(points.data(), ends[0], Qt::OddEvenFill);
        return;
    }
    // Parts as subpaths of one path, even-odd: a hole inside its ring stays
    // open whichever way round the file wrote it.
    path_.clear();
    for (std::size_t part = 0, begin = 0; part < ends.size(); begin = ends[part++]) {
        path_.moveTo(points[begin]);
        for (int i = static_cast<int>(begin) + 1; i < ends[part]; ++i) path_.lineTo(points[i]);
        path_.closeSubpath();
    }
    painter_.drawPath(path_);
}

}  // namespace kernmark::picture
