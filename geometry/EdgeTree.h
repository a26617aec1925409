#pragma once
// An index over a shape's edges for the label search: a packed tree of
// boxes. Its leaves are runs of up to eight consecutive edges of one ring,
// which lie close together as a ring goes; the leaves are ordered by
// sort-tile-recursive packing, and every eight nodes of a level have one
// parent above them. A distance question takes the nearest boxes first and
// skips every box that cannot hold a nearer edge; the other questions visit only
// the boxes their box test lets through. Built once per shape; the arrays
// keep their room from shape to shape.

#include <cstdint>
#include <vector>

#include "EdgeMath.h"
#include "RingSet.h"

namespace kernmark {

class EdgeTree {
public:
    // The search may keep, per cell, the few edges near it (PoleSearch).
    static constexpr bool kKeepsNearEdges = true;

    // Indexes the edges of `rings`, which must stay unchanged while the
    // tree is asked.
    void Build(const RingSet& rings);

    const RingSet& Rings() const { return *rings_; }

    // Calls edge(i, ring) for every edge in a leaf whose box, and every box
    // above it, passes boxMayHold(minX, minY, maxX, maxY).
    template <typename BoxTest, typename EdgeVisit>
    void ForEachEdge(BoxTest&& boxMayHold, EdgeVisit&& edge) const {
        if (boxes_.empty()) return;
        // Depth first, so at most seven siblings wait on each level above
        // the one being visited: a fixed array holds them, and the walk
        // stays inlined in the question that asks it.
        Visit stack[kMostWaiting];
        std::uint32_t waiting = 0;
        stack[waiting++] = {static_cast<std::uint32_t>(boxes_.size() - 1), static_cast<std::uint32_t>(levels_ - 1)};
        while (waiting > 0) {
            const Visit v = stack[--waiting];
            const Box& b = boxes_[v.node];
            if (!boxMayHold(b.minX, b.minY, b.maxX, b.maxY)) continue;
            if (v.level == 0) {
                const Leaf& leaf = leaves_[v.node];
                for (std::uint32_t i = leaf.first; i < leaf.first + leaf.edges; ++i) edge(i, leaf.ring);
                continue;
            }
            const Range children = Children(v.node, v.level);
            for (std::uint32_t c = children.begin; c < children.end; ++c) stack[waiting++] = {c, v.level - 1};
        }
    }

    // The least squared distance from p to an edge, the same value
    // EveryEdge::NearestSquared gives; infinite without edges. With
    // `enough`, the first one found at or below it may be given instead.
    double NearestSquared(double px, double py, double enough = -1) const;
    // The same in the label search's `norm` (ClearanceNorm.h), squared:
    // the value EveryEdge::Nearest gives.
    template <typename Norm>
    double Nearest(const Norm& norm, double px, double py, double enough = -1) const;

private:
    struct Box {
        double minX, minY, maxX, maxY;
    };
    struct Leaf {
        std::uint32_t first;  // the first edge's start vertex
        std::uint32_t edges;
        int ring;
    };
    struct Visit {
        std::uint32_t node, level;
    };
    struct Range {
        std::uint32_t begin, end;
    };
    struct Pending {
        double distance;
        std::uint32_t node, level;
    };
    // Levels of eight boxes each over leaves of up to eight edges: 32-bit vertex
    // numbers need at most 12. What a depth-first walk keeps waiting,
    // eight on each level, fits in this.
    static constexpr std::uint32_t kMostLevels = 12;
    static constexpr std::uint32_t kMostWaiting = 8 * kMostLevels;

    struct Key {
        double centre;  // twice the box's centre on the axis being packed
        std::uint32_t leaf;
    };

    // The children of `node` (on `level` > 0), on the level below.
    Range Children(std::uint32_t node, std::uint32_t level) const;
    void BucketOrder(Key* begin, Key* end);

    const RingSet* rings_ = nullptr;
    std::vector<Leaf> leaves_;             // in the order of their boxes
    std::vector<Box> boxes_;               // the leaves' boxes, then each level above, the root last
    std::vector<std::uint32_t> levelEnd_;  // one past each level's last box
    std::uint32_t levels_ = 0;
    std::vector<Key> keys_;  // scratch for the packing
    std::vector<Key> keyScratch_;
    std::vector<std::size_t> bucketStart_;
    std::vector<Leaf> leafScratch_;
    std::vector<Box> boxScratch_;
};

}  // namespace kernmark
