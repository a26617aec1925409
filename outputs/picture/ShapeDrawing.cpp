#include "ShapeDrawing.h"

#include <QImage>
#include <QPaintEngine>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "PixelOutline.h"
#include "ShapePainter.h"
#include "geometry/GroundMeasure.h"
#include "geometry/RunError.h"

namespace kernmark::picture {

namespace {

// Reads shape `number` into `outline`; the problem when the source cannot
// read it (in the run's words), else "". Whether it is filled follows the
// source's kind, as the run's placement does.
std::string ReadOutline(ShapeSource& source, int number, const PictureFrame& frame, PixelOutline& outline) {
    try {
        const HeldShape shape = source.Read(number);
        outline.Build(shape.View(), frame);
        return "";
    } catch (const RunError& e) {
        return e.what();
    }
}

QPen RoundPen(QRgb colour, double width) {
    QPen pen{QColor(colour)};
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QRectF BoundsOf(const QPointF* points, int count) {
    QRectF box(points[0], points[0]);
    for (int i = 1; i < count; ++i) {
        box.setLeft(std::min(box.left(), points[i].x()));
        box.setRight(std::max(box.right(), points[i].x()));
        box.setTop(std::min(box.top(), points[i].y()));
        box.setBottom(std::max(box.bottom(), points[i].y()));
    }
    return box;
}

// A part within one pixel, drawn as itself, is a path of no length, which
// no painter shows (an atoll on a world map, a part with no area): it is
// a line of one pixel through its middle instead, along its own
// direction where it has one.
void DrawPartWithinAPixel(QPainter& painter, const QPointF* points, int count, const QRectF& box) {
    QPointF direction = points[count - 1] - points[0];
    for (int i = 1; i < count && direction.isNull(); ++i) direction = points[i] - points[0];
    const double length = std::hypot(direction.x(), direction.y());
    direction = length > 0 ? direction / length : QPointF(1, 0);
    painter.drawLine(box.center() - direction / 2, box.center() + direction / 2);
}

// Every shape that got the notice, in the warning colour, however small or
// flat: the picture exists to show them.
std::string DrawShapesWithoutPoint(QPainter& painter, ShapeSource& source, const PictureFrame& frame,
                                   const PictureStyle& style, const std::vector<outputs::PointRow>& rows) {
    const int shapeCount = source.Count();
    const bool polygon = source.Kind() == ShapeKind::Polygons;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(RoundPen(kWarningColour, style.warningWidth));
    painter.setBrush(Qt::NoBrush);
    PixelOutline outline;
    // A shape, or else a part, that fits in a ring of two dots' size gets
    // the ring as well, or it would not be found at a glance.
    const double ring = 2 * style.dotRadius;
    auto small = [ring](const QRectF& box) { return box.width() < 2 * ring && box.height() < 2 * ring; };
    for (const outputs::PointRow& row : rows) {
        if (row.found || row.number < 0 || row.number >= shapeCount) continue;
        if (std::string problem = ReadOutline(source, row.number, frame, outline); !problem.empty()) return problem;
        if (outline.empty()) continue;  // a null shape: nothing to show
        const bool smallShape = small(outline.bounds());
        for (std::size_t part = 0, begin = 0; part < outline.partEnds().size(); begin = outline.partEnds()[part++]) {
            const QPointF* points = outline.points().data() + begin;
            const int count = outline.partEnds()[part] - static_cast<int>(begin);
            const QRectF box = BoundsOf(points, count);
            if (box.width() < 1 && box.height() < 1)
                DrawPartWithinAPixel(painter, points, count, box);
            else if (polygon)
                painter.drawPolygon(points, count);
            else
                painter.drawPolyline(points, count);
            if (!smallShape && small(box)) painter.drawEllipse(box.center(), ring, ring);
        }
        if (smallShape) painter.drawEllipse(outline.bounds().center(), ring, ring);
    }
    return "";
}

// The label placement's circles, thin rings under the dots: the room each
// label has (and the box placement's boxes). A circle of the map's units is
// drawn as the frame draws the map, so on a shortened longitude axis it is an
// ellipse, as the land is. A circle on the ground (a radius in metres) spans
// its metres in latitude and as many more degrees of longitude as a degree
// there is shorter; a box on the ground likewise.
void DrawClearances(QPainter& painter, const PictureFrame& frame, const PictureStyle& style,
                    const std::vector<outputs::PointRow>& rows, bool clearanceInMetres) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(RoundPen(kClearanceColour, style.lineWidth));
    painter.setBrush(Qt::NoBrush);
    for (const outputs::PointRow& row : rows) {
        if (!row.found || !row.clearance || !(*row.clearance > 0)) continue;
        const QPointF p = frame.ToPixel(row.x, row.y);
        double rx = *row.clearance * frame.xScale();
        double ry = *row.clearance * frame.scale();
        if (clearanceInMetres) {
            const auto degrees = static_cast<double>(*row.clearance / kMetresPerDegree);
            const double cosine = std::cos(row.y * std::numbers::pi / 180);
            rx = cosine > 0 ? degrees / cosine * frame.xScale() : 0;
            ry = degrees * frame.scale();
        }
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(rx) || !std::isfinite(ry)) continue;
        painter.drawEllipse(p, rx, ry);
    }
    // The box placement's boxes, thin rectangles around the dots: where
    // each text label fits, drawn as the frame draws the map.
    for (const outputs::PointRow& row : rows) {
        if (!row.found || !row.boxWidth || !row.boxHeight || !(*row.boxWidth > 0 && *row.boxHeight > 0)) continue;
        const QPointF p = frame.ToPixel(row.x, row.y);
        double hw = *row.boxWidth / 2 * frame.xScale();
        double hh = *row.boxHeight / 2 * frame.scale();
        if (clearanceInMetres) {
            const double cosine = std::cos(row.y * std::numbers::pi / 180);
            hw = cosine > 0 ? static_cast<double>(*row.boxWidth / 2 / kMetresPerDegree) / cosine * frame.xScale() : 0;
            hh = static_cast<double>(*row.boxHeight / 2 / kMetresPerDegree) * frame.scale();
        }
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(hw) || !std::isfinite(hh)) continue;
        painter.drawRect(QRectF(p.x() - hw, p.y() - hh, 2 * hw, 2 * hh));
    }
}

// On an image every dot is the same few pixels, drawn once and stamped
// where each point's pixel is (the dot's middle is that pixel's middle): an
// ellipse per point costs several times the conversion on a large file.
// The dot is drawn on whole pixels, so that dots on dots make no new
// colours (see ShapePainter). An SVG gets a circle at each exact point.
void DrawDots(QPainter& painter, const PictureFrame& frame, const PictureStyle& style,
              const std::vector<outputs::PointRow>& rows) {
    const QPen rim = RoundPen(kDotRimColour, 1);
    const QBrush fill{QColor(kDotColour)};
    const bool stamped = painter.paintEngine()->type() == QPaintEngine::Raster;
    const int half = static_cast<int>(std::ceil(style.dotRadius + 0.5));
    QImage dot;
    if (stamped) {
        dot = QImage(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
        dot.fill(Qt::transparent);
        QPainter dotPainter(&dot);
        dotPainter.setPen(rim);
        dotPainter.setBrush(fill);
        dotPainter.drawEllipse(QPointF(half + 0.5, half + 0.5), style.dotRadius, style.dotRadius);
    }
    painter.setPen(rim);
    painter.setBrush(fill);
    for (const outputs::PointRow& row : rows) {
        if (!row.found) continue;
        const QPointF p = frame.ToPixel(row.x, row.y);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
        if (stamped)
            painter.drawImage(QPointF(std::floor(p.x()) - half, std::floor(p.y()) - half), dot);
        else
            painter.drawEllipse(p, style.dotRadius, style.dotRadius);
    }
}

}  // namespace

std::string DrawShapes(QPainter& painter, ShapeSource& source, int first, int last, const PictureFrame& frame,
                       const PictureStyle& style) {
    ShapePainter shapes(painter, style);
    PixelOutline outline;
    const bool polygon = source.Kind() == ShapeKind::Polygons;
    for (int k = first; k < last; ++k) {
        if (std::string problem = ReadOutline(source, k, frame, outline); !problem.empty()) return problem;
        if (!outline.empty()) shapes.Draw(outline, polygon);
    }
    return "";
}

std::string DrawMarks(QPainter& painter, ShapeSource& source, const PictureFrame& frame, const PictureStyle& style,
                      const std::vector<outputs::PointRow>& rows, bool clearanceInMetres) {
    std::string problem = DrawShapesWithoutPoint(painter, source, frame, style, rows);
    if (!problem.empty()) return problem;
    DrawClearances(painter, frame, style, rows, clearanceInMetres);
    DrawDots(painter, frame, style, rows);
    return problem;
}

}  // namespace kernmark::picture
