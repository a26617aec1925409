#pragma once
// The rows of a run under the label placement.

#include <shapefil.h>

#include "CentreTable.h"
#include "RunUserInterface.h"

namespace kernmark {

// One row per shape: for a polygon the label point (LabelFinder) and the
// circle's radius, for a line the middle of its longest part. Each shape
// is also put through the table's own scan lines, so that the limits stop
// the run where, and as, they stop the table's. A shape without a point
// (no piece with room, no vertex) gets the notice and a row without X, Y,
// leng_a and clearance.
template <typename Limits>
void WriteLabelRows(SHPHandle shp, int shapeCount, bool polygons, double scaleFactor, RunUserInterface& ui,
                    CentreTable& table);

}  // namespace kernmark
