#pragma once
// Where one shape's point goes, under one placement. A placer owns what its
// search reuses from shape to shape (the scan's point list, the label
// finder's arrays), so each thread of a run has its own.

#include <memory>

#include "BoxShapes.h"
#include "Placement.h"
#include "RunLimits.h"
#include "ShapeRow.h"
#include "input/ShapeView.h"

namespace kernmark {

class Placer {
public:
    virtual ~Placer() = default;
    // Shape k's row. The limits stop the run by throwing RunError, exactly
    // as and where the table placement's scan lines do.
    virtual ShapeRow Place(const ShapeView& shape, int k) = 0;
};

// A placer for a run of `placement` under `limits`, for a file of polygons
// (else lines), whose coordinates go on the grid with `scaleFactor`.
// `ground`: the source is longitude and latitude and is measured on the
// ground (the label placement's sizes in metres); under the box placement,
// `boxes` gives each row's label shape.
std::unique_ptr<Placer> MakePlacer(Placement placement, RunLimits limits, bool polygons, double scaleFactor,
                                   bool ground = false, const BoxShapes& boxes = {});

}  // namespace kernmark
