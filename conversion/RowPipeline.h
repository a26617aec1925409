#pragma once
// The one loop of a run: every shape read in file order, placed by
// `placers` (one per thread that places), and handed to `write` in file
// order on the calling thread. With one placer nothing else runs; with
// more, shapes are placed side by side within the limits of InFlight, and
// the rows still come one by one in order, so the table, the notices and
// every error are those of one thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "Placer.h"
#include "input/ShapeSource.h"

namespace kernmark {

// How much may be in flight when shapes are placed side by side.
struct InFlight {
    // Vertex bytes of the shapes read and not yet placed, at most; one
    // shape larger than this goes alone.
    std::size_t vertexBytes = 64u << 20;
    // Shapes read and not yet placed, per placing thread, at most.
    int shapesPerThread = 4;
    // Rows placed and not yet written, per placing thread, at most: a row
    // is a few dozen bytes, and room for many keeps a slow shape from
    // stopping the other threads while the rows after it wait for it.
    int rowsPerThread = 64;
};

// Shape k's row from `placer`; an error of the limits raised again naming the shape.
ShapeRow PlaceOne(Placer& placer, const ShapeView& shape, int k);

// Shape k read and placed; the shape is let go once its row is made.
inline ShapeRow ReadAndPlace(ShapeSource& source, Placer& placer, int k) {
    const HeldShape shape = source.Read(k);
    return PlaceOne(placer, shape.View(), k);
}

// PlaceShapes with more than one placer.
void PlaceSideBySide(ShapeSource& source, std::vector<std::unique_ptr<Placer>>& placers,
                     const std::function<void(const ShapeRow&)>& write, const InFlight& limits);

// A run-stopping error raised while shape k is placed is raised again as
// RunError(message, k), after every row before k has been written and none
// after it; an error reading shape k, likewise after the rows before it.
template <typename Write>
void PlaceShapes(ShapeSource& source, std::vector<std::unique_ptr<Placer>>& placers, Write&& write,
                 const InFlight& limits = {}) {
    const int shapeCount = source.Count();
    if (placers.size() > 1 && shapeCount > 1) {
        PlaceSideBySide(source, placers, write, limits);
        return;
    }
    // The plain loop, in line with the caller's writing: the table
    // placement's million rows take it a quarter of a second, and the row
    // goes from the placer to the writer without a copy.
    for (int k = 0; k < shapeCount; ++k) write(ReadAndPlace(source, *placers.front(), k));
}

}  // namespace kernmark
