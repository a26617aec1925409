#pragma once
// Where a map's label or symbol sits best in a polygon shape: in the piece
// of its region with the largest area (the mainland, not an island), at the
// centre of the largest circle that fits in that piece (or, for a text
// label, of the largest box of its shape), on the grid, and strictly
// inside: never on an edge, never in a hole, checked exactly.
//
// The region is the even-odd rule over all of the shape's rings, as for the
// table; every edge of the shape is a wall the circle may not cross, even
// where two rings run along each other. A ring lying wholly on others (an
// islet drawn twice) bounds no piece but stays a wall; where the rings leave
// no piece (rings that cross and cancel), the region is searched whole; where
// a piece holds no grid point (a sliver thinner than a grid unit), the next
// largest is tried. A finder is reused from shape to shape; its arrays keep
// their room. It owns all it uses, so each thread may have one of its own.
//
// The search's parts (the edge tree, the pieces, the pole search and its
// SIMD distances) stay behind this header: a caller sees the rings and the
// point.
//
// On the ground (MeasureOnGround), where the grid is longitude and latitude,
// each piece is measured in a frame of its own: x shortened by the cosine of
// the piece's middle latitude, so that a circle there is a circle on the
// ground; the pieces are ranked by their area in their frames, the point is
// still a point of the grid, and its clearance is in the frame's units
// (grid units of latitude).

#include <cstdint>
#include <memory>
#include <optional>

#include "RingSet.h"

namespace kernmark {

struct LabelPoint {
    std::int32_t x, y;          // on the grid
    double clearance;           // the distance to the nearest edge: the circle's radius, in grid units
    std::int64_t stretchWidth;  // the horizontal inside stretch through the point, in grid units
    // What x was multiplied by to measure the clearance: 1 in the plane, the
    // cosine of the piece's middle latitude on the ground.
    double xScale = 1;
    // Of the box search: the sides of the largest box of the label's shape
    // centred at the point, in grid units; 0 for the circle's.
    double boxWidth = 0, boxHeight = 0;
};

// A text label's shape for the box search: its width to its height, both > 0.
struct LabelBox {
    double width, height;
};

class LabelFinder {
public:
    LabelFinder();
    ~LabelFinder();
    LabelFinder(LabelFinder&&) noexcept;
    LabelFinder& operator=(LabelFinder&&) noexcept;

    // The shape to label: Clear(), then AddVertex() and EndRing() per ring.
    RingSet& Rings() { return rings_; }

    // Measures on the ground where `gridPerDegree` > 0: the grid's x and y
    // are longitude and latitude in degrees times it. 0, as at the start,
    // measures the grid as it is.
    void MeasureOnGround(double gridPerDegree) { gridPerDegree_ = gridPerDegree; }

    // The label point, the edges asked through the edge tree; none where no
    // piece of the region has room for a grid point.
    std::optional<LabelPoint> Find();

    // The same, asking every edge each time: the reference Find must agree
    // with, point for point.
    std::optional<LabelPoint> FindByEveryEdge();

    // Where the largest axis-parallel box of the shape `box`, centred on the
    // point, fits in the largest piece (holes are walls), and that box; the
    // same search with the box's distance in place of the circle's. Its
    // `clearance` is the box's distance: the half-sides over w and h.
    std::optional<LabelPoint> FindBox(LabelBox box);
    std::optional<LabelPoint> FindBoxByEveryEdge(LabelBox box);

private:
    struct Search;

    RingSet rings_;
    double gridPerDegree_ = 0;
    std::unique_ptr<Search> search_;
};

}  // namespace kernmark
