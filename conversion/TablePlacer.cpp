#include "TablePlacer.h"

#include "FeedShape.h"
#include "InsidePoint.h"

namespace kernmark {

template <typename Limits>
TablePlacer<Limits>::TablePlacer(double scaleFactor)
    : scaleFactor_(scaleFactor), finder_(std::make_unique<Finder<Limits>>()) {}

template <typename Limits>
ShapeRow TablePlacer<Limits>::Place(const ShapeView& shape, int k) {
    ShapeRow row;
    row.number = k;
    parts_.Find(shape);
    row.parts = FeedShape(*finder_, shape, parts_, scaleFactor_);
    // A shape no line finds a point in keeps the point the last line left,
    // and a shape of fewer than three points leaves the previous shape's:
    // the table has always shown it so. That ties each row to the one
    // before, so this placement runs on one thread.
    row.found = FindInsidePoint(*finder_, x_, y_);
    row.grid = GridPoint{x_, y_};
    row.spanWidth = finder_->SpanWidth();
    return row;
}

template class TablePlacer<FixedLimits>;
template class TablePlacer<LiftedLimits>;

}  // namespace kernmark
