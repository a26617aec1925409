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
int FeedShapeVertexByVertex(Finder<Limits>& finder, const SHPObject& shape, double scaleFactor) {
    finder.ClearPoints();
    int p = 1;
    GridPoint first;
    GridPoint ringStart;
    bool ringStartSet = false;
    for (int j = 0; j < shape.nVertices; ++j) {
        bool partStart = false;
        if (p < shape.nParts && j == shape.panPartStart[p]) {
            ++p;
            partStart = true;
        }
        const GridPoint v{ScaleCoordinate(shape.padfX[j], scaleFactor), ScaleCoordinate(shape.padfY[j], scaleFactor)};
        finder.AddPoint(v.x, v.y);
        // The part ends here when the next part start will be met at j + 1.
        const bool closesPart = j + 1 == shape.nVertices || (p < shape.nParts && j + 1 == shape.panPartStart[p]);
        if (ringStartSet && !partStart && closesPart && v == ringStart) finder.AddPoint(first.x, first.y);
        if (partStart) {
            ringStart = v;
            ringStartSet = true;
        }
        if (j == 0) first = v;
    }
    if (shape.nParts > 1) finder.AddPoint(first.x, first.y);
    return p;
}

// The path FeedShapeVertexByVertex builds, built a part at a time, for a
// shape that provably meets no error on the way: the list has room for the
// most points the shape can give, and the double product settles every
// coordinate. False when the shape is not such a shape; the list must then
// be fed again from the start, vertex by vertex, so that the first error
// comes where it always came.
//
// The parts are the runs between the part starts the vertex loop meets: starting
// from the vertex after the last one met (or from vertex 0), the next part
// start is met only if it lies ahead and within the shape; the first that
// does not stops all later ones, as the part counter stays on it.
template <typename Limits>
bool FeedShapeInBulk(Finder<Limits>& finder, const SHPObject& shape, double scaleFactor, int& p) {
    const int vertices = shape.nVertices;
    if (vertices < 1) return false;
    if (!finder.HasRoomFor(std::int64_t{vertices} + std::min(shape.nParts, vertices) + 1)) return false;
    using Count = typename Limits::Count;
    p = 1;
    int from = 0;                // the first vertex of the current run
    bool fromPartStart = false;  // whether that vertex is a part start met
    for (;;) {
        int to = vertices;  // one past the current run's last vertex
        if (p < shape.nParts) {
            const int start = shape.panPartStart[p];
            // Vertex `from` itself has already been compared when it is a part start.
            if (start >= (fromPartStart ? from + 1 : from) && start < vertices) to = start;
        }
        if (to == from) {  // vertex 0 is a part start
            ++p;
            fromPartStart = true;
            continue;
        }
        const Count runStart = finder.Points().count + 1;
        if (!finder.AppendScaledPoints(shape.padfX + from, shape.padfY + from, to - from, scaleFactor)) return false;
        // A later part that closes on its own start returns to the first vertex.
        const typename Limits::List& list = finder.Points();
        const Count runEnd = list.count;
        if (fromPartStart && runEnd > runStart && list.x[runEnd] == list.x[runStart] &&
            list.y[runEnd] == list.y[runStart])
            finder.AppendCopyOfPoint(1);
        if (to == vertices) break;
        from = to;
        fromPartStart = true;
        ++p;
    }
    if (shape.nParts > 1) finder.AppendCopyOfPoint(1);
    return true;
}

template <typename Limits>
int FeedShape(Finder<Limits>& finder, const SHPObject& shape, double scaleFactor) {
    finder.ClearPoints();
    // Every vertex, a return at most at each later part's close, and the
    // final return; nothing under the fixed limits, whose arrays stay as they are.
    finder.ReservePoints(std::int64_t{shape.nVertices} + std::min(shape.nParts, shape.nVertices) + 1);
    int p = 1;
    if (FeedShapeInBulk(finder, shape, scaleFactor, p)) return p;
    return FeedShapeVertexByVertex(finder, shape, scaleFactor);
}

template int FeedShape(Finder<FixedLimits>&, const SHPObject&, double);
template int FeedShape(Finder<LiftedLimits>&, const SHPObject&, double);
template int FeedShapeVertexByVertex(Finder<FixedLimits>&, const SHPObject&, double);
template int FeedShapeVertexByVertex(Finder<LiftedLimits>&, const SHPObject&, double);
template bool FeedShapeInBulk(Finder<FixedLimits>&, const SHPObject&, double, int&);
template bool FeedShapeInBulk(Finder<LiftedLimits>&, const SHPObject&, double, int&);

}  // namespace kernmark
