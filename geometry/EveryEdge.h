#pragma once
// The plain way to ask about a shape's edges: every question visits every
// edge. This is the reference the edge tree (EdgeTree.h) must agree with,
// answer for answer; the tests compare the two.

#include <cstdint>
#include <limits>

#include "EdgeMath.h"
#include "RingSet.h"

namespace kernmark {

class EveryEdge {
public:
    // The plain path: every cell of the search asks every edge.
    static constexpr bool kKeepsNearEdges = false;

    explicit EveryEdge(const RingSet& rings) : rings_(&rings) {}

    const RingSet& Rings() const { return *rings_; }

    // Calls edge(i, ring) for every edge, from vertex i to i + 1. The box
    // test, which lets an index pass over parts of the shape, is not needed.
    template <typename BoxTest, typename EdgeVisit>
    void ForEachEdge(BoxTest&&, EdgeVisit&& edge) const {
        for (int r = 0; r < rings_->RingCount(); ++r)
            for (std::uint32_t i = rings_->Begin(r); i + 1 < rings_->End(r); ++i) edge(i, r);
    }

    // The same a ring at a time, each in its box (EdgeTree::ForEachRun).
    template <typename BoxTest, typename RunVisit>
    void ForEachRun(BoxTest&&, RunVisit&& run) const {
        for (int r = 0; r < rings_->RingCount(); ++r) {
            const RingSet::Box& b = rings_->Bounds(r);
            run(rings_->Begin(r), rings_->End(r) - 1 - rings_->Begin(r), r, b.minX, b.minY, b.maxX, b.maxY);
        }
    }

    // The least squared distance from p to an edge; infinite without edges.
    // With `enough`, the first one found at or below it may be given
    // instead: the caller only needs to know that there is one.
    double NearestSquared(double px, double py, double enough = -1) const {
        const RingSet& rings = *rings_;
        double best = std::numeric_limits<double>::infinity();
        for (int r = 0; r < rings.RingCount(); ++r)
            for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i) {
                const double d = rings.DistanceSquaredToEdge(i, px, py);
                if (d < best) best = d;
                if (best <= enough) return best;
            }
        return best;
    }

    // The same in the label search's `norm` (ClearanceNorm.h), squared.
    template <typename Norm>
    double Nearest(const Norm& norm, double px, double py, double enough = -1) const {
        const RingSet& rings = *rings_;
        double best = std::numeric_limits<double>::infinity();
        for (int r = 0; r < rings.RingCount(); ++r)
            for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i) {
                const double d = norm.EdgeSquared(rings.EdgeFrom(i), px, py);
                if (d < best) best = d;
                if (best <= enough) return best;
            }
        return best;
    }

private:
    const RingSet* rings_;
};

}  // namespace kernmark
