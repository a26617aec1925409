#include "PictureFrame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kernmark::picture {

int MarginFor(int longSide) { return std::max(2, (longSide + 20) / 40); }

PictureFrame::PictureFrame(const MapBounds& bounds, bool longitudeLatitude, int longSide) {
    const auto [xMin, xMax] = std::minmax(bounds.xMin, bounds.xMax);
    const auto [yMin, yMax] = std::minmax(bounds.yMin, bounds.yMax);
    xMin_ = xMin;
    yMax_ = yMax;

    // A degree of longitude is cos(latitude) degrees of latitude long; the
    // middle latitude serves the whole picture, as a plate carrée centred
    // there would. Near a pole the factor stays positive so x keeps its order.
    double xShortening = 1;
    if (longitudeLatitude) {
        const double middle = std::clamp((yMin + yMax) / 2, -90.0, 90.0);
        xShortening = std::max(std::cos(middle * std::numbers::pi / 180), 1e-6);
    }
    const double extentX = (xMax - xMin) * xShortening;
    const double extentY = yMax - yMin;
    const double longer = std::max(extentX, extentY);

    const int margin = MarginFor(longSide);
    if (!(longer > 0) || !std::isfinite(longer)) {
        // Every shape on one point: a square picture with the point in its
        // middle; any scale will do.
        xScale_ = yScale_ = 1;
        width_ = height_ = longSide;
        left_ = top_ = longSide / 2.0;
        return;
    }
    yScale_ = (longSide - 2 * margin) / longer;
    xScale_ = yScale_ * xShortening;
    // The long side is exactly longSide; the short one is rounded, and the
    // bounds sit in the middle of what the rounding leaves.
    const double drawnX = extentX * yScale_;
    const double drawnY = extentY * yScale_;
    width_ = std::max(1, static_cast<int>(std::lround(drawnX)) + 2 * margin);
    height_ = std::max(1, static_cast<int>(std::lround(drawnY)) + 2 * margin);
    left_ = (width_ - drawnX) / 2;
    top_ = (height_ - drawnY) / 2;
}

}  // namespace kernmark::picture
