#pragma once
// Feeds one shape into the point list, scaled onto the integer grid, as the
// single path the finder walks.

#include "geometry/Finder.h"
#include "input/ShapeParts.h"
#include "input/ShapeView.h"

namespace kernmark {

// Clears the finder's point list and feeds the shape, whose parts are
// `parts`, into it; returns the part counter (1 + the part starts met, in
// ascending order). Takes
// FeedShapeInBulk where it applies and FeedShapeVertexByVertex otherwise:
// the points, the box, the counter and any error are the same either way.
template <typename Limits>
int FeedShape(Finder<Limits>& finder, const ShapeView& shape, const PartRanges& parts, double scaleFactor);

// The definition of the path, one vertex at a time, each scaled by
// ScaleCoordinate and added by AddPoint. Clears the list first.
template <typename Limits>
int FeedShapeVertexByVertex(Finder<Limits>& finder, const ShapeView& shape, double scaleFactor);

// The same path a part at a time, into a cleared list, for a shape that can
// raise no error; false (the list then to be fed again) for any other shape.
template <typename Limits>
bool FeedShapeInBulk(Finder<Limits>& finder, const ShapeView& shape, const PartRanges& parts, double scaleFactor);

}  // namespace kernmark
