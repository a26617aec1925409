#pragma once
// A shape of few edges, asked with every edge kept in the lanes of NearEdges:
// a distance is one SIMD pass over all of them, where the tree would walk
// its boxes and measure edge by edge. The lanes give each edge's distance
// exactly as the source does (NearEdges.h), so the least of them, and every
// answer, is the source's. With AVX2 the side of a point is counted so too,
// four vertices at a time (ParityInLanes); every other question goes to the
// source itself.

#include <cstdint>
#include <vector>

#include "ClearanceNorm.h"
#include "EdgeSource.h"
#include "NearEdges.h"
#include "RegionQueries.h"
#include "RingSet.h"

namespace kernmark {

// For each vertex of `rings`, whether an edge starts there (all bits set)
// or not (0), of the region and of the piece (`pieceRings`; null for the
// whole region), into the two arrays.
void MarkEdgeStarts(const RingSet& rings, const char* pieceRings, std::vector<std::int64_t>& regionStarts,
                    std::vector<std::int64_t>& pieceStarts);

// ParityAt's count over the edges of `rings` that start where the marks
// say, the crossings tested as CrossesRayRightApprox tests them, lane by
// lane in its operations and order. Needs AVX2.
Parity ParityInLanes(const RingSet& rings, const std::int64_t* regionStarts, const std::int64_t* pieceStarts, double px,
                     double py);

template <EdgeSource Edges>
class EdgesInLanes {
public:
    static constexpr bool kKeepsNearEdges = Edges::kKeepsNearEdges;

    // `lanes` holds every edge of the source's rings in entries 0 .. end - 1;
    // `scratch` has room for `end` distances; the marks are MarkEdgeStarts'
    // for the piece asked about.
    EdgesInLanes(const Edges& edges, const NearEdges& lanes, std::uint32_t end, double* scratch,
                 const std::int64_t* regionStarts, const std::int64_t* pieceStarts)
        : edges_(edges),
          lanes_(lanes),
          end_(end),
          scratch_(scratch),
          regionStarts_(regionStarts),
          pieceStarts_(pieceStarts) {}

    const Edges& Source() const { return edges_; }
    bool Avx2() const { return lanes_.Avx2(); }
    Parity ParityOf(double px, double py) const {
        return ParityInLanes(edges_.Rings(), regionStarts_, pieceStarts_, px, py);
    }

    const RingSet& Rings() const { return edges_.Rings(); }

    template <typename BoxTest, typename EdgeVisit>
    void ForEachEdge(BoxTest&& boxMayHold, EdgeVisit&& edge) const {
        edges_.ForEachEdge(boxMayHold, edge);
    }
    template <typename BoxTest, typename RunVisit>
    void ForEachRun(BoxTest&& boxMayHold, RunVisit&& run) const {
        edges_.ForEachRun(boxMayHold, run);
    }

    double NearestSquared(double px, double py, double enough = -1) const {
        return Nearest(CircleNorm{}, px, py, enough);
    }
    template <typename Norm>
    double Nearest(const Norm& norm, double px, double py, double enough = -1) const {
        return lanes_.Measure(norm, 0, end_, px, py, scratch_, enough);
    }

private:
    const Edges& edges_;
    const NearEdges& lanes_;
    std::uint32_t end_;
    double* scratch_;
    const std::int64_t* regionStarts_;
    const std::int64_t* pieceStarts_;
};

// The side of p, where the processor has AVX2 in lanes, else by the source.
template <EdgeSource Edges>
Parity ParityAt(const EdgesInLanes<Edges>& edges, double px, double py, const char* pieceRings) {
    return edges.Avx2() ? edges.ParityOf(px, py) : ParityAt(edges.Source(), px, py, pieceRings);
}

}  // namespace kernmark
