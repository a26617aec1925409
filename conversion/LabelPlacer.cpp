#include "LabelPlacer.h"

#include "FeedShape.h"
#include "InsidePoint.h"
#include "LabelRings.h"
#include "geometry/GridScaling.h"
#include "geometry/LineMiddle.h"

namespace kernmark {

template <typename Limits>
LabelPlacer<Limits>::LabelPlacer(bool polygons, double scaleFactor, const BoxShapes* boxes)
    : polygons_(polygons), scaleFactor_(scaleFactor), boxes_(boxes), finder_(std::make_unique<Finder<Limits>>()) {}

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
                row.boxWidth = static_cast<double>(ExtendedQuotient(label->boxWidth, scaleFactor_));
                row.boxHeight = static_cast<double>(ExtendedQuotient(label->boxHeight, scaleFactor_));
            }
        }
    } else if (polygons_ && !shape.line) {
        FeedLabelRings(labels_.Rings(), shape, parts_.Ranges(), scaleFactor_);
        if (const std::optional<LabelPoint> label = labels_.Find()) {
            row.found = true;
            row.grid = GridPoint{label->x, label->y};
            row.spanWidth = label->stretchWidth;
            row.clearance = static_cast<double>(ExtendedQuotient(label->clearance, scaleFactor_));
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
