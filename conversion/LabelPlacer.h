#pragma once
// The label placement's point: for a polygon the label point (LabelFinder)
// and its circle's radius, for a line the middle of its longest part. Each
// shape is also put through the table's own scan lines, so that the limits
// stop the run where, and as, they stop the table's. A shape without a
// point (no piece with room, no vertex) gets no point, no leng_a and no
// clearance. Under the box placement it is the box's point and sides
// instead; a line, which has no area, and a row without a label shape get
// none.
//
// The clearance is measured from the printed point to the shape's own
// edges, as the file has them (FileClearance), never to their rounding onto
// the grid, which can put an edge up to half a grid unit nearer or farther.
// On the ground (a source in longitude and latitude) it is in metres on a
// sphere of the Earth's mean radius, measured in the frame the search
// chose: x shortened by the cosine of the piece's middle latitude. The
// box's sides are measured so too: the largest box of the label's shape
// centred at the printed point that meets none of the file's own edges.

#include <memory>

#include "BoxShapes.h"
#include "Placer.h"
#include "geometry/Finder.h"
#include "geometry/LabelFinder.h"
#include "input/ShapeParts.h"

namespace kernmark {

template <typename Limits>
class LabelPlacer final : public Placer {
public:
    // With `boxes` (which outlives the placer), the box placement.
    LabelPlacer(bool polygons, double scaleFactor, bool ground = false, const BoxShapes* boxes = nullptr);
    ShapeRow Place(const ShapeView& shape, int k) override;

private:
    bool polygons_;
    double scaleFactor_;
    bool ground_;
    const BoxShapes* boxes_;
    // Only raises the table's errors; its point is not used, so nothing
    // carries from one shape to the next.
    std::unique_ptr<Finder<Limits>> finder_;
    LabelFinder labels_;
    PartRanges parts_;
};

}  // namespace kernmark
