/*
 * Packs a shape's edges into a tree of bounding boxes and answers nearest-edge questions from it.
 * Build cuts each ring into runs of edges, sorts the runs so that neighbours share a parent, then
 * stacks levels of boxes until one root remains. No child pointers are stored: Children works out
 * positions from the level ends, so the packing order and the fan-out have to agree between the
 * two. NearestSquared walks down from the root, nearest box first. Build must run before a
 * question, and the ring set must outlive the tree's use because only its address is kept.
 */
#include "EdgeTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kernmark {

namespace {

constexpr std::uint32_t kLeafEdges = 8;
constexpr std::uint32_t kFanOut = 8;

}  // namespace

void EdgeTree::Build(const RingSet& rings) {
    rings_ = &rings;
    leaves_.clear();
    boxes_.clear();
    levelEnd_.clear();
    levels_ = 0;
    const double* x = rings.X();
    const double* y = rings.Y();
    for (int r = 0; r < rings.RingCount(); ++r) {
        // With Begin 0 and End 12, lastStart is 11, giving one leaf of 8 edges from vertex 0 and
        // one of 3 from vertex 8. A single-vertex ring gives no leaf.
        const std::uint32_t lastStart = rings.End(r) - 1;  // edges start at Begin(r) .. End(r) - 2
        for (std::uint32_t i = rings.Begin(r); i < lastStart; i += kLeafEdges) {
            const std::uint32_t edges = std::min(kLeafEdges, lastStart - i);
            Box b{x[i], y[i], x[i], y[i]};
            // Runs through i + edges inclusive, since the last edge ends at that vertex.
            for (std::uint32_t j = i + 1; j <= i + edges; ++j) {
                b.minX = std::min(b.minX, x[j]);
                b.minY = std::min(b.minY, y[j]);
                b.maxX = std::max(b.maxX, x[j]);
                b.maxY = std::max(b.maxY, y[j]);
            }
            leaves_.push_back({i, edges, r});
            boxes_.push_back(b);
        }
    }
    if (leaves_.empty()) return;

    // Sort-tile-recursive packing: slices of the leaves by x, each slice by
    // y, so that the eight leaves under one parent lie together even where
    // a shape's rings come in no useful order (islands listed by name).
    const std::size_t n = leaves_.size();
    // Up to eight leaves all share the root, so their order has no effect on the boxes above.
    if (n > kFanOut) {
        auto centreX = [this](std::uint32_t i) { return boxes_[i].minX + boxes_[i].maxX; };
        auto centreY = [this](std::uint32_t i) { return boxes_[i].minY + boxes_[i].maxY; };
        order_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            // The index breaks ties, so equal centres still give one fixed order.
            return centreX(a) != centreX(b) ? centreX(a) < centreX(b) : a < b;
        });
        // For 100 leaves: 13 parents, 4 slices, 32 leaves per slice, the last slice holding 4.
        const std::size_t parents = (n + kFanOut - 1) / kFanOut;
        const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(parents))));
        const std::size_t perSlice = slices * kFanOut;
        for (std::size_t s = 0; s < n; s += perSlice) {
            const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(s);
            const auto end = order_.begin() + static_cast<std::ptrdiff_t>(std::min(n, s + perSlice));
            std::sort(begin, end, [&](std::uint32_t a, std::uint32_t b) {
                return centreY(a) != centreY(b) ? centreY(a) < centreY(b) : a < b;
            });
        }
        leafScratch_.resize(n);
        boxScratch_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            leafScratch_[i] = leaves_[order_[i]];
            boxScratch_[i] = boxes_[order_[i]];
        }
        // Leaves and boxes move together because a leaf and its box share one index.
        leaves_.swap(leafScratch_);
        boxes_.swap(boxScratch_);
    }

    levelEnd_.push_back(static_cast<std::uint32_t>(n));
    levels_ = 1;
    std::size_t begin = 0;
    // 100 leaves give level ends 100, 113, 115 and 116, hence four levels.
    while (levelEnd_.back() - begin > 1) {
        const std::size_t end = levelEnd_.back();
        for (std::size_t c = begin; c < end; c += kFanOut) {
            Box b = boxes_[c];
            for (std::size_t k = c + 1; k < std::min(end, c + kFanOut); ++k) {
                b.minX = std::min(b.minX, boxes_[k].minX);
                b.minY = std::min(b.minY, boxes_[k].minY);
                b.maxX = std::max(b.maxX, boxes_[k].maxX);
                b.maxY = std::max(b.maxY, boxes_[k].maxY);
            }
            boxes_.push_back(b);
        }
        begin = end;
        levelEnd_.push_back(static_cast<std::uint32_t>(boxes_.size()));
        ++levels_;
    }
}

EdgeTree::Range EdgeTree::Children(std::uint32_t node, std::uint32_t level) const {
    const std::uint32_t levelBegin = levelEnd_[level - 1];
    const std::uint32_t belowBegin = level >= 2 ? levelEnd_[level - 2] : 0;
    // In that tree, node 112 on level 1 starts at 96; the cap at the level's end leaves it four
    // children, 96 to 99.
    const std::uint32_t begin = belowBegin + (node - levelBegin) * kFanOut;
    return {begin, std::min(begin + kFanOut, levelEnd_[level - 1])};
}

double EdgeTree::NearestSquared(double px, double py, double enough) const {
    double best = std::numeric_limits<double>::infinity();
    if (boxes_.empty()) return best;
    const RingSet& rings = *rings_;
    // Nearest box first; the order among equal distances does not change the least value found.
    auto later = [](const Queued& a, const Queued& b) { return a.distance > b.distance; };
    // An early return leaves entries behind, so the queue is emptied here. This shared scratch
    // means calls on one tree must not overlap.
    queue_.clear();
    const Box& root = boxes_.back();
    queue_.push_back({DistanceSquaredToBox(root.minX, root.minY, root.maxX, root.maxY, px, py),
                      static_cast<std::uint32_t>(boxes_.size() - 1), levels_ - 1});
    while (!queue_.empty()) {
        std::pop_heap(queue_.begin(), queue_.end(), later);
        const Queued q = queue_.back();
        queue_.pop_back();
        // The popped box is the nearest one queued, so once it fails the rest fail too.
        if (!BoxMayBeNearer(q.distance, best)) break;
        if (q.level == 0) {
            const Leaf& leaf = leaves_[q.node];
            for (std::uint32_t i = leaf.first; i < leaf.first + leaf.edges; ++i)
                best = std::min(best, rings.DistanceSquaredToEdge(i, px, py));
            // Tested after a whole leaf. The default of -1 is never reached, as squared distances
            // are not negative.
            if (best <= enough) return best;
            continue;
        }
        const Range children = Children(q.node, q.level);
        for (std::uint32_t c = children.begin; c < children.end; ++c) {
            const Box& b = boxes_[c];
            const double d = DistanceSquaredToBox(b.minX, b.minY, b.maxX, b.maxY, px, py);
            if (!BoxMayBeNearer(d, best)) continue;
            queue_.push_back({d, c, q.level - 1});
            std::push_heap(queue_.begin(), queue_.end(), later);
        }
    }
    return best;
}

}  // namespace kernmark
