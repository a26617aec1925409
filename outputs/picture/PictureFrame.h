#pragma once
// Where a map coordinate lands in the picture. The picture holds the file's
// X/Y bounds with a margin, its long side a given number of pixels, north
// up. Longitude is shortened by the cosine of the middle latitude, so that a
// country far from the equator keeps its shape instead of being stretched
// east-west.

#include <QPointF>

namespace kernmark::picture {

struct MapBounds {
    double xMin, yMin, xMax, yMax;
};

class PictureFrame {
public:
    // `bounds` must be finite; min and max may come in either order.
    PictureFrame(const MapBounds& bounds, bool longitudeLatitude, int longSide);

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels per map unit along y (along x when the x axis is not shortened).
    double scale() const { return yScale_; }
    // Pixels per map unit along x.
    double xScale() const { return xScale_; }

    // The position in the picture, in pixels from its top left corner: the
    // pixel (i, j) covers [i, i+1) x [j, j+1).
    QPointF ToPixel(double x, double y) const { return {left_ + (x - xMin_) * xScale_, top_ + (yMax_ - y) * yScale_}; }

private:
    double xMin_, yMax_;
    double xScale_, yScale_;
    double left_, top_;
    int width_, height_;
};

// The blank border around the bounds, in pixels, for a picture whose long
// side is `longSide`.
int MarginFor(int longSide);

}  // namespace kernmark::picture
