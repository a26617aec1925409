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

// A run-stopping error raised while shape k is placed is raised again as
// RunError(message, k), after every row before k has been written and none
// after it; an error reading shape k, likewise after the rows before it.
void PlaceShapes(ShapeSource& source, std::vector<std::unique_ptr<Placer>>& placers,
                 const std::function<void(const ShapeRow&)>& write, const InFlight& limits = {});

}  // namespace kernmark
