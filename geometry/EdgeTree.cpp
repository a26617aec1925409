#include "EdgeTree.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "ClearanceNorm.h"
#include "EdgeLanes.h"

namespace kernmark {

namespace {

// A leaf holds this many edges, or, in a shape of kManyVertices or more,
// kLongLeafEdges: building the tree is a good share of a large outline's
// search, and its few questions barely feel the longer leaves (the table
// of countries and states in 0.8 of the time; the same answers).
constexpr std::uint32_t kLeafEdges = 8;
constexpr std::uint32_t kLongLeafEdges = 32;
constexpr std::size_t kManyVertices = 16384;
constexpr std::uint32_t kFanOut = 8;

// The least squared distance from p to the edges from vertex first to
// first + count, four at a time (EdgeLanes.h), so each distance, and the
// least, is the one edge by edge. An edge's vector is its two vertices'
// difference, as EdgeFrom takes it.
__attribute__((target("avx2"))) double LeastInRunByAvx2(const double* x, const double* y, const double* inverse,
                                                        std::uint32_t first, std::uint32_t count, double px,
                                                        double py) {
    const __m256d vx = _mm256_set1_pd(px);
    const __m256d vy = _mm256_set1_pd(py);
    __m256d least4 = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    std::uint32_t i = first;
    const std::uint32_t end = first + count;
    for (; i + 4 <= end; i += 4) {
        const __m256d ax = _mm256_loadu_pd(x + i);
        const __m256d ay = _mm256_loadu_pd(y + i);
        const __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(x + i + 1), ax);
        const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(y + i + 1), ay);
        least4 = _mm256_min_pd(least4, DistanceSquaredToEdges(ax, ay, dx, dy, _mm256_loadu_pd(inverse + i), vx, vy));
    }
    double least = LeastLane(least4);
    for (; i < end; ++i)
        least = std::min(least,
                         DistanceSquaredToEdge(x[i], y[i], x[i + 1] - x[i], y[i + 1] - y[i], inverse[i], px, py));
    return least;
}

}  // namespace

// Orders the keys of [begin, end) by their centre, to within a bucket of
// the range's width over its count: a counting sort, two passes over the
// keys, where a comparison sort took log2(n). The packing needs no more: it
// only has to put leaves that lie together under one parent, and every
// question's answer is the same in any order of the edges and any shape of
// the tree (the box tests only pass over edges that cannot change it).
void EdgeTree::BucketOrder(Key* begin, Key* end) {
    const auto n = static_cast<std::size_t>(end - begin);
    if (n < 2) return;
    double low = begin->centre;
    double high = begin->centre;
    for (const Key* k = begin; k != end; ++k) {
        low = std::min(low, k->centre);
        high = std::max(high, k->centre);
    }
    if (!(high > low)) return;
    const double perUnit = static_cast<double>(n) / (high - low);
    auto bucket = [&](double centre) { return std::min(n - 1, static_cast<std::size_t>((centre - low) * perUnit)); };
    bucketStart_.assign(n + 1, 0);
    for (const Key* k = begin; k != end; ++k) ++bucketStart_[bucket(k->centre) + 1];
    for (std::size_t i = 1; i <= n; ++i) bucketStart_[i] += bucketStart_[i - 1];
    keyScratch_.resize(n);
    for (const Key* k = begin; k != end; ++k) keyScratch_[bucketStart_[bucket(k->centre)]++] = *k;
    std::copy(keyScratch_.begin(), keyScratch_.end(), begin);
}

void EdgeTree::Build(const RingSet& rings) {
    rings_ = &rings;
    leaves_.clear();
    boxes_.clear();
    levelEnd_.clear();
    levels_ = 0;
    const double* x = rings.X();
    const double* y = rings.Y();
    // Counted first, so that the leaves are written in place.
    const std::uint32_t leafEdges = rings.VertexCount() >= kManyVertices ? kLongLeafEdges : kLeafEdges;
    std::size_t count = 0;
    for (int r = 0; r < rings.RingCount(); ++r)
        count += (rings.End(r) - 1 - rings.Begin(r) + leafEdges - 1) / leafEdges;
    if (count == 0) return;
    leaves_.resize(count);
    boxes_.resize(count);
    Leaf* leaf = leaves_.data();
    Box* box = boxes_.data();
    for (int r = 0; r < rings.RingCount(); ++r) {
        const std::uint32_t lastStart = rings.End(r) - 1;  // edges start at Begin(r) .. End(r) - 2
        for (std::uint32_t i = rings.Begin(r); i < lastStart; i += leafEdges) {
            const std::uint32_t edges = std::min(leafEdges, lastStart - i);
            Box b{x[i], y[i], x[i], y[i]};
            for (std::uint32_t j = i + 1; j <= i + edges; ++j) {
                b.minX = std::min(b.minX, x[j]);
                b.minY = std::min(b.minY, y[j]);
                b.maxX = std::max(b.maxX, x[j]);
                b.maxY = std::max(b.maxY, y[j]);
            }
            *leaf++ = {i, edges, r};
            *box++ = b;
        }
    }

    // Sort-tile-recursive packing: slices of the leaves by x, each slice cut
    // into runs of eight by y, so that the eight leaves under one parent lie
    // together even where a shape's rings come in no useful order (islands
    // listed by name). The keys sit beside their leaves' numbers, so that
    // ordering them reads no box.
    const std::size_t n = leaves_.size();
    if (n > kFanOut) {
        keys_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) keys_[i] = {boxes_[i].minX + boxes_[i].maxX, i};
        const std::size_t parents = (n + kFanOut - 1) / kFanOut;
        const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(parents))));
        const std::size_t perSlice = slices * kFanOut;
        BucketOrder(keys_.data(), keys_.data() + n);
        for (std::size_t s = 0; s < n; s += perSlice) {
            Key* begin = keys_.data() + s;
            Key* end = keys_.data() + std::min(n, s + perSlice);
            for (Key* k = begin; k != end; ++k) k->centre = boxes_[k->leaf].minY + boxes_[k->leaf].maxY;
            BucketOrder(begin, end);
        }
        leafScratch_.resize(n);
        boxScratch_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            leafScratch_[i] = leaves_[keys_[i].leaf];
            boxScratch_[i] = boxes_[keys_[i].leaf];
        }
        leaves_.swap(leafScratch_);
        boxes_.swap(boxScratch_);
    }

    levelEnd_.push_back(static_cast<std::uint32_t>(n));
    levels_ = 1;
    std::size_t begin = 0;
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
    // The questions' fixed arrays hold what waits, eight nodes a level.
    static_assert(kFanOut <= 8 && kMostWaiting >= kFanOut * kMostLevels);
    const std::uint32_t levelBegin = levelEnd_[level - 1];
    const std::uint32_t belowBegin = level >= 2 ? levelEnd_[level - 2] : 0;
    const std::uint32_t begin = belowBegin + (node - levelBegin) * kFanOut;
    return {begin, std::min(begin + kFanOut, levelEnd_[level - 1])};
}

double EdgeTree::NearestSquared(double px, double py, double enough) const {
    return Nearest(CircleNorm{}, px, py, enough);
}

template <typename Norm>
double EdgeTree::Nearest(const Norm& norm, double px, double py, double enough) const {
    double best = std::numeric_limits<double>::infinity();
    if (boxes_.empty()) return best;
    const RingSet& rings = *rings_;
    // Depth first, each node's children nearest first: the nearest edge is
    // soon found and prunes the rest, without a heap to keep in order. The
    // least value found does not depend on the order the boxes are taken in.
    Pending waiting[kMostWaiting];
    std::uint32_t count = 0;
    const Box& root = boxes_.back();
    waiting[count++] = {norm.BoxSquared(root.minX, root.minY, root.maxX, root.maxY, px, py),
                        static_cast<std::uint32_t>(boxes_.size() - 1), levels_ - 1};
    while (count > 0) {
        const Pending q = waiting[--count];
        if (!BoxMayBeNearer(q.distance, best)) continue;
        if (q.level == 0) {
            const Leaf& leaf = leaves_[q.node];
            if constexpr (std::is_same_v<Norm, CircleNorm>) {
                if (avx2_) {
                    best = std::min(
                        best, LeastInRunByAvx2(rings.X(), rings.Y(), rings.Inverse(), leaf.first, leaf.edges, px, py));
                    if (best <= enough) return best;
                    continue;
                }
            }
            for (std::uint32_t i = leaf.first; i < leaf.first + leaf.edges; ++i)
                best = std::min(best, norm.EdgeSquared(rings.EdgeFrom(i), px, py));
            if (best <= enough) return best;
            continue;
        }
        // The children go on the stack farthest first, so the nearest comes off first.
        const Range children = Children(q.node, q.level);
        const std::uint32_t base = count;
        for (std::uint32_t c = children.begin; c < children.end; ++c) {
            const Box& b = boxes_[c];
            const double d = norm.BoxSquared(b.minX, b.minY, b.maxX, b.maxY, px, py);
            if (!BoxMayBeNearer(d, best)) continue;
            const Pending child{d, c, q.level - 1};
            std::uint32_t at = count++;
            while (at > base && waiting[at - 1].distance < child.distance) {
                waiting[at] = waiting[at - 1];
                --at;
            }
            waiting[at] = child;
        }
    }
    return best;
}

template double EdgeTree::Nearest(const CircleNorm&, double, double, double) const;
template double EdgeTree::Nearest(const BoxNorm&, double, double, double) const;

}  // namespace kernmark
