#include "ShapeDrawing.h"

#include <QImage>
#include <QPaintEngine>
#include <QPen>

#include <cmath>
#include <memory>

#include "PixelOutline.h"
#include "ShapePainter.h"

namespace kernmark::picture {

namespace {

struct ShapeDestroyer {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};
using Shape = std::unique_ptr<SHPObject, ShapeDestroyer>;

bool IsPolygon(int shapeType) {
    return shapeType == SHPT_POLYGON || shapeType == SHPT_POLYGONZ || shapeType == SHPT_POLYGONM;
}

// Reads shape `number` into `outline`; false when shapelib cannot read it.
bool ReadOutline(SHPHandle file, int number, const PictureFrame& frame, PixelOutline& outline, bool& polygon) {
    const Shape shape(SHPReadObject(file, number));
    if (!shape) return false;
    polygon = IsPolygon(shape->nSHPType);
    outline.Build(*shape, frame);
    return true;
}

std::string CannotRead(int number) { return "図形 " + std::to_string(number) + " を読み込めません"; }

QPen RoundPen(QRgb colour, double width) {
    QPen pen{QColor(colour)};
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

std::string DrawShapesWithoutPoint(QPainter& painter, SHPHandle file, const PictureFrame& frame,
                                   const PictureStyle& style, const std::vector<outputs::PointRow>& rows) {
    int shapeCount = 0;
    SHPGetInfo(file, &shapeCount, nullptr, nullptr, nullptr);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(RoundPen(kWarningColour, style.warningWidth));
    painter.setBrush(Qt::NoBrush);
    PixelOutline outline;
    for (const outputs::PointRow& row : rows) {
        if (row.found || row.number < 0 || row.number >= shapeCount) continue;
        bool polygon = false;
        if (!ReadOutline(file, row.number, frame, outline, polygon)) return CannotRead(row.number);
        if (outline.empty()) continue;  // a null shape: nothing to show
        for (std::size_t part = 0, begin = 0; part < outline.partEnds().size(); begin = outline.partEnds()[part++]) {
            const QPointF* points = outline.points().data() + begin;
            const int count = outline.partEnds()[part] - static_cast<int>(begin);
            if (polygon)
                painter.drawPolygon(points, count);
            else
                painter.drawPolyline(points, count);
        }
        // A shape that fits in a ring of two dots' size gets the ring as
        // well, or it would not be found at a glance.
        const QRectF box = outline.bounds();
        const double ring = 2 * style.dotRadius;
        if (box.width() < 2 * ring && box.height() < 2 * ring) painter.drawEllipse(box.center(), ring, ring);
    }
    return "";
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

std::string DrawShapes(QPainter& painter, SHPHandle file, int first, int last, const PictureFrame& frame,
                       const PictureStyle& style) {
    ShapePainter shapes(painter, style);
    PixelOutline outline;
    for (int k = first; k < last; ++k) {
        bool polygon = false;
        if (!ReadOutline(file, k, frame, outline, polygon)) return CannotRead(k);
        if (!outline.empty()) shapes.Draw(outline, polygon);
    }
    return "";
}

std::string DrawMarks(QPainter& painter, SHPHandle file, const PictureFrame& frame, const PictureStyle& style,
                      const std::vector<outputs::PointRow>& rows) {
    std::string problem = DrawShapesWithoutPoint(painter, file, frame, style, rows);
    if (problem.empty()) DrawDots(painter, frame, style, rows);
    return problem;
}

}  // namespace kernmark::picture
