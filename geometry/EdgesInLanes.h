#pragma once
// A shape of few edges, asked with every edge kept in the lanes of NearEdges:
// a distance is one SIMD pass over all of them, where the tree would walk
// its boxes and measure edge by edge. The lanes give each edge's distance
// exactly as the source does (NearEdges.h), so the least of them, and every
// answer, is the source's. Every other question goes to the source itself.

#include <cstdint>

#include "ClearanceNorm.h"
#include "EdgeSource.h"
#include "NearEdges.h"
#include "RingSet.h"

namespace kernmark {

template <EdgeSource Edges>
class EdgesInLanes {
public:
    static constexpr bool kKeepsNearEdges = Edges::kKeepsNearEdges;

    // `lanes` holds every edge of the source's rings in entries 0 .. end - 1;
    // `scratch` has room for `end` distances.
    EdgesInLanes(const Edges& edges, const NearEdges& lanes, std::uint32_t end, double* scratch)
        : edges_(edges), lanes_(lanes), end_(end), scratch_(scratch) {}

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
};

}  // namespace kernmark
