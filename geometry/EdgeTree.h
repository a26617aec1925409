#pragma once
// An index over a shape's edges for the label search: a packed tree of
// boxes. Its leaves are runs of up to eight consecutive edges of one ring
// (32 in a shape of many thousands), which lie close together as a ring
// goes; the leaves are ordered by sort-tile-recursive packing, and every
// eight nodes of a level have one parent above them. A distance question
// takes the nearest boxes first and skips every box that cannot hold a
// nearer edge; the other questions visit only the boxes their box test lets
// through. Built once per shape; the arrays keep their room from shape to
// shape.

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
        ForEachRun(boxMayHold, [&](std::uint32_t first, std::uint32_t count, int ring, double, double, double, double) {
            for (std::uint32_t i = first; i < first + count; ++i) edge(i, ring);
        });
    }

    // The same a leaf at a time: run(first, count, ring, minX, minY, maxX,
    // maxY) for the edges from vertex first to first + count, of one ring,
    // inside that box. A node's children are tested before any is put on
    // the stack, and leaves are visited where they are tested: most boxes
    // fail, and a failed one then costs its test alone. The order is the
    // last child's first, depth first.
    template <typename BoxTest, typename RunVisit>
    void ForEachRun(BoxTest&& boxMayHold, RunVisit&& run) const {
        if (boxes_.empty()) return;
        const auto root = static_cast<std::uint32_t>(boxes_.size() - 1);
        const Box& r = boxes_[root];
        if (!boxMayHold(r.minX, r.minY, r.maxX, r.maxY)) return;
        auto visitLeaf = [&](std::uint32_t node) {
            const Leaf& leaf = leaves_[node];
            const Box& b = boxes_[node];
            run(leaf.first, leaf.edges, leaf.ring, b.minX, b.minY, b.maxX, b.maxY);
        };
        if (levels_ == 1) {
            visitLeaf(root);
            return;
        }
        // Depth first, so at most seven siblings wait on each level above
        // the one being visited: a fixed array holds them, and the walk
        // stays inlined in the question that asks it.
        Visit stack[kMostWaiting];
        std::uint32_t waiting = 0;
        stack[waiting++] = {root, levels_ - 1};
        while (waiting > 0) {
            const Visit v = stack[--waiting];
            const Range children = Children(v.node, v.level);
            if (v.level == 1) {
                for (std::uint32_t c = children.end; c-- > children.begin;) {
                    const Box& b = boxes_[c];
                    if (boxMayHold(b.minX, b.minY, b.maxX, b.maxY)) visitLeaf(c);
                }
                continue;
            }
            for (std::uint32_t c = children.begin; c < children.end; ++c) {
                const Box& b = boxes_[c];
                if (boxMayHold(b.minX, b.minY, b.maxX, b.maxY)) stack[waiting++] = {c, v.level - 1};
            }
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

    // The circle's distances to a leaf's edges four at a time, where the
    // processor has AVX2; edge by edge elsewhere, to the same values.
    bool avx2_ = __builtin_cpu_supports("avx2");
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
