#include "FeedShape.h"

#include <algorithm>
#include <cstdint>

#include "geometry/GridScaling.h"

namespace kernmark {

namespace {

struct GridPoint {
    std::int32_t x = 0, y = 0;
    bool operator==(const GridPoint&) const = default;
};

}  // namespace

// Feeds one shape into the point list as a single path. Later parts are
// stitched on: each part's closing vertex returns the path to the shape's
// first vertex, and a final return follows the last part. Each connecting
// edge is walked once in each direction, so its crossings cancel out.
//
// The return happens only at the closing vertex, the last of its part. A
// part that passes through its own start on the way, or that starts where
// the previous part started, must not return there: the edge back would be
// walked once only, and the scan would take the wedge it leaves between the
// shape's first vertex and the part for inside.
// Returns the part counter (1 + part starts met, in ascending order).
template <typename Limits>
int FeedShapeVertexByVertex(Finder<Limits>& finder, const ShapeView& shape, double scaleFactor) {
    finder.ClearPoints();
    int p = 1;
    GridPoint first;
    GridPoint ringStart;
    bool ringStartSet = false;
    for (int j = 0; j < shape.vertexCount; ++j) {
        bool partStart = false;
        if (p < shape.partCount && j == shape.partStarts[p]) {
            ++p;
            partStart = true;
        }
        const GridPoint v{ScaleCoordinate(shape.x[j], scaleFactor), ScaleCoordinate(shape.y[j], scaleFactor)};
        finder.AddPoint(v.x, v.y);
        // The part ends here when the next part start will be met at j + 1.
        const bool closesPart = j + 1 == shape.vertexCount || (p < shape.partCount && j + 1 == shape.partStarts[p]);
        if (ringStartSet && !partStart && closesPart && v == ringStart) finder.AddPoint(first.x, first.y);
        if (partStart) {
            ringStart = v;
            ringStartSet = true;
        }
        if (j == 0) first = v;
    }
    if (shape.partCount > 1) finder.AddPoint(first.x, first.y);
    return p;
}

// The path FeedShapeVertexByVertex builds, built a part at a time, for a
// shape that provably meets no error on the way: the list has room for the
// most points the shape can give, and the double product settles every
// coordinate. False when the shape is not such a shape; the list must then
// be fed again from the start, vertex by vertex, so that the first error
// comes where it always came.
//
// The runs are the parts PartRanges finds, which are the runs between the
// part starts the vertex loop meets; each begins at a part start met but
// the first, unless vertex 0 is one.
template <typename Limits>
bool FeedShapeInBulk(Finder<Limits>& finder, const ShapeView& shape, const PartRanges& parts, double scaleFactor) {
    const int vertices = shape.vertexCount;
    if (vertices < 1) return false;
    if (!finder.HasRoomFor(std::int64_t{vertices} + std::min(shape.partCount, vertices) + 1)) return false;
    using Count = typename Limits::Count;
    bool fromPartStart = parts.FirstAtPartStart();
    for (const auto& [from, to] : parts.Ranges()) {
        const Count runStart = finder.Points().count + 1;
        if (!finder.AppendScaledPoints(shape.x + from, shape.y + from, to - from, scaleFactor)) return false;
        // A later part that closes on its own start returns to the first vertex.
        const typename Limits::List& list = finder.Points();
        const Count runEnd = list.count;
        if (fromPartStart && runEnd > runStart && list.x[runEnd] == list.x[runStart] &&
            list.y[runEnd] == list.y[runStart])
            finder.AppendCopyOfPoint(1);
        fromPartStart = true;
    }
    if (shape.partCount > 1) finder.AppendCopyOfPoint(1);
    return true;
}

template <typename Limits>
int FeedShape(Finder<Limits>& finder, const ShapeView& shape, const PartRanges& parts, double scaleFactor) {
    finder.ClearPoints();
    // Every vertex, a return at most at each later part's close, and the
    // final return; nothing under the fixed limits, whose arrays stay as they are.
    finder.ReservePoints(std::int64_t{shape.vertexCount} + std::min(shape.partCount, shape.vertexCount) + 1);
    if (FeedShapeInBulk(finder, shape, parts, scaleFactor)) return parts.Counter();
    return FeedShapeVertexByVertex(finder, shape, scaleFactor);
}

template int FeedShape(Finder<FixedLimits>&, const ShapeView&, const PartRanges&, double);
template int FeedShape(Finder<LiftedLimits>&, const ShapeView&, const PartRanges&, double);
template int FeedShapeVertexByVertex(Finder<FixedLimits>&, const ShapeView&, double);
template int FeedShapeVertexByVertex(Finder<LiftedLimits>&, const ShapeView&, double);
template bool FeedShapeInBulk(Finder<FixedLimits>&, const ShapeView&, const PartRanges&, double);
template bool FeedShapeInBulk(Finder<LiftedLimits>&, const ShapeView&, const PartRanges&, double);

}  // namespace kernmark
