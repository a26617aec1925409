#pragma once
// The one loop of a run: every shape read in file order by the calling
// thread, placed by `placers` (one per thread that places), and handed to
// `write` in file order on the calling thread. With one placer nothing else
// runs; with more, shapes are placed side by side, at most 4 per placer
// and 64 MB of vertices in flight, and the rows still come one by one in
// order, so the table, the notices and every error are those of one thread.

#include <shapefil.h>

#include <functional>
#include <memory>
#include <vector>

#include "Placer.h"

namespace kernmark {

// A run-stopping error raised while shape k was placed is raised again as
// RunError(message, k), after every row before k has been written and none
// after it; an error reading shape k, likewise after the rows before it.
// The file must be open for reading through OpenShapeFile.
void PlaceShapes(SHPHandle shp, int shapeCount, std::vector<std::unique_ptr<Placer>>& placers,
                 const std::function<void(const ShapeRow&)>& write);

// Vertex bytes in flight at most; one shape larger than this goes alone.
inline constexpr std::size_t kVertexBytesInFlight = 64u << 20;
// Shapes in flight per placing thread at most.
inline constexpr int kShapesInFlightPerThread = 4;

}  // namespace kernmark
