#include "ShapeParts.h"

namespace kernmark {

// Walking the vertices, start p is compared at every vertex from the one
// after the last start met (vertex 0 at first), so it is met exactly when
// it lies there or later and inside the shape; the first one that does not
// is never met, and neither is any after it, since the walk waits on it.
void PartRanges::Find(const ShapeView& shape) {
    ranges_.clear();
    firstAtPartStart_ = false;
    int p = 1;
    int begin = 0;
    int from = 0;  // the first vertex start p is compared with
    while (p < shape.partCount) {
        const int start = shape.partStarts[p];
        if (start < from || start >= shape.vertexCount) break;
        if (start > begin) ranges_.emplace_back(begin, start);
        if (start == 0) firstAtPartStart_ = true;
        begin = start;
        from = start + 1;
        ++p;
    }
    if (shape.vertexCount > begin) ranges_.emplace_back(begin, shape.vertexCount);
    counter_ = p;
}

}  // namespace kernmark
