#pragma once
// One shape's outline on the picture's pixel grid. A detailed coastline has
// many vertices to a pixel at any usual picture size, and a painter's cost
// grows with the vertices it is given, not with the pixels it covers: so a
// vertex in the same pixel as the one kept before it is dropped, and then
// every vertex the line passes within half a pixel of anyway (a small
// circle keeps a handful of its vertices, not one per pixel it crosses).
// What is drawn moves by less than a pixel.

#include <QPointF>
#include <QRectF>

#include <vector>

#include "PictureFrame.h"
#include "input/ShapeParts.h"
#include "input/ShapeView.h"

namespace kernmark::picture {

class PixelOutline {
public:
    // Replaces the outline with that of `shape`, whose parts are those the
    // run finds (PartRanges); its arrays are reused.
    void Build(const ShapeView& shape, const PictureFrame& frame);

    // Every part's kept vertices, one part after another.
    const std::vector<QPointF>& points() const { return points_; }
    // One past the last point of each part; a part keeps at least its first
    // and last vertex.
    const std::vector<int>& partEnds() const { return partEnds_; }

    bool empty() const { return points_.empty(); }
    // The box of every vertex, in pixels.
    QRectF bounds() const { return QRectF(QPointF(minX_, minY_), QPointF(maxX_, maxY_)); }
    // All of the shape lies in one pixel (which is drawn as a dot).
    bool InOnePixel() const;

private:
    std::vector<QPointF> points_;
    std::vector<int> partEnds_;
    PartRanges parts_;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

}  // namespace kernmark::picture
