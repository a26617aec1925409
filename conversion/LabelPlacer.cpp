#include "LabelPlacer.h"

#include "FeedShape.h"
#include "InsidePoint.h"
#include "LabelRings.h"
#include "geometry/FileClearance.h"
#include "geometry/GridScaling.h"
#include "geometry/GroundMeasure.h"
#include "geometry/LineMiddle.h"

namespace kernmark {

template <typename Limits>
LabelPlacer<Limits>::LabelPlacer(bool polygons, double scaleFactor, bool ground, const BoxShapes* boxes)
    : polygons_(polygons),
      scaleFactor_(scaleFactor),
      ground_(ground),
      boxes_(boxes),
      finder_(std::make_unique<Finder<Limits>>()) {
    if (ground_) labels_.MeasureOnGround(scaleFactor_);
}

template <typename Limits>
ShapeRow LabelPlacer<Limits>::Place(const ShapeView& shape, int k) {
    ShapeRow row;
    row.number = k;
    parts_.Find(shape);
    row.parts = FeedShape(*finder_, shape, parts_, scaleFactor_);
    std::int32_t X = 0;
    std::int32_t Y = 0;
    FindInsidePoint(*finder_, X, Y);
    if (boxes_) {
        const std::optional<LabelBox> box = boxes_->For(k);
        if (polygons_ && !shape.line && box) {
            FeedLabelRings(labels_.Rings(), shape, parts_.Ranges(), scaleFactor_);
            if (const std::optional<LabelPoint> label = labels_.FindBox(*box)) {
                row.found = true;
                row.grid = GridPoint{label->x, label->y};
                row.spanWidth = label->stretchWidth;
                const double px = UnscaledCoordinate(label->x, scaleFactor_);
                const double py = UnscaledCoordinate(label->y, scaleFactor_);
                // As for the circle: the grid moved each vertex by at most
                // half a unit each way, half a unit of the box's distance
                // at most, since its shorter side is one.
                const BoxDistance distance(box->width, box->height);
                const double within = (label->clearance + 1) / scaleFactor_;
                if (const std::optional<double> s = FileClearance(shape.x, shape.y, parts_.Ranges(), px, py,
                                                                  label->xScale, distance, within)) {
                    // In the frame's units (x shortened on the ground), so on
                    // the ground a degree of latitude's metres make them
                    // metres, the constant's rounding and the product's taken
                    // off as for the clearance.
                    const double width = ProductNotAbove(2 * distance.W(), *s);
                    const double height = ProductNotAbove(2 * distance.H(), *s);
                    row.boxWidth = ground_ ? DoubleNotAbove(width * kMetresPerDegree * (1 - 0x1p-61L)) : width;
                    row.boxHeight = ground_ ? DoubleNotAbove(height * kMetresPerDegree * (1 - 0x1p-61L)) : height;
                }
            }
        }
    } else if (polygons_ && !shape.line) {
        FeedLabelRings(labels_.Rings(), shape, parts_.Ranges(), scaleFactor_);
        if (const std::optional<LabelPoint> label = labels_.Find()) {
            row.found = true;
            row.grid = GridPoint{label->x, label->y};
            row.spanWidth = label->stretchWidth;
            const double px = UnscaledCoordinate(label->x, scaleFactor_);
            const double py = UnscaledCoordinate(label->y, scaleFactor_);
            // The grid moved each vertex by at most half a unit each way, so
            // the nearest file edge lies within the grid's clearance and a
            // unit more (in the frame's units: grid units of y).
            const double within = (label->clearance + 1) / scaleFactor_;
            const std::optional<double> clearance = FileClearance(shape.x, shape.y, parts_.Ranges(), px, py,
                                                                  label->xScale, EuclideanNorm(), within);
            // The constant's rounding and the product's, less than three
            // units of the 64-bit significand, are taken off.
            if (clearance && ground_)
                row.clearance = DoubleNotAbove(*clearance * kMetresPerDegree * (1 - 0x1p-61L));
            else
                row.clearance = clearance;
        }
    } else if (const std::optional<MapPoint> middle = MiddleOfLongestPart(shape.x, shape.y, parts_.Ranges())) {
        row.found = true;
        row.map = *middle;
        row.spanWidth = 0;
    }
    return row;
}

template class LabelPlacer<FixedLimits>;
template class LabelPlacer<LiftedLimits>;

}  // namespace kernmark
