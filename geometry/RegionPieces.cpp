#include "RegionPieces.h"

#include <algorithm>

#include "EdgeTree.h"
#include "EveryEdge.h"
#include "RegionQueries.h"

namespace kernmark {

namespace {

__int128 Magnitude(__int128 v) { return v < 0 ? -v : v; }

// The ray from p (in half grid units) with the shortest way out of the box.
Ray ShortestRay(const RingSet::Box& box, double xScale, std::int64_t px2, std::int64_t py2) {
    const double x = static_cast<double>(px2) / 2 * xScale;
    const double y = static_cast<double>(py2) / 2;
    const double ways[4] = {box.maxX - x, x - box.minX, box.maxY - y, y - box.minY};
    const Ray rays[4] = {Ray::East, Ray::West, Ray::North, Ray::South};
    int shortest = 0;
    for (int k = 1; k < 4; ++k)
        if (ways[k] < ways[shortest]) shortest = k;
    return rays[shortest];
}

// The rings the ray from a point of ring r crosses, from a point that lies
// on no other ring: a vertex where there is one, else the middle of an edge
// (a hole whose every corner touches its outer ring still has edges that run
// inside it). False where every such point lies on another ring.
template <EdgeSource Edges>
bool CrossedFromRing(const Edges& edges, const RingSet::Box& box, int r, std::vector<int>& crossed) {
    const RingSet& rings = edges.Rings();
    const double* x = rings.GridX();
    const double* y = rings.Y();
    auto from = [&](std::int64_t x2, std::int64_t y2) {
        return RingsCrossedFrom(edges, x2, y2, ShortestRay(box, rings.XScale(), x2, y2), r, crossed);
    };
    for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i)
        if (from(2 * static_cast<std::int64_t>(x[i]), 2 * static_cast<std::int64_t>(y[i]))) return true;
    for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i)
        if (from(static_cast<std::int64_t>(x[i]) + static_cast<std::int64_t>(x[i + 1]),
                 static_cast<std::int64_t>(y[i]) + static_cast<std::int64_t>(y[i + 1])))
            return true;
    return false;
}

// Calls odd(ring) for each ring the crossings (ring numbers, sorted) hold
// an odd number of times: the rings that hold the ray's start.
template <typename Odd>
void ForEachOddCount(const std::vector<int>& crossed, Odd&& odd) {
    for (std::size_t i = 0; i < crossed.size();) {
        std::size_t j = i;
        while (j < crossed.size() && crossed[j] == crossed[i]) ++j;
        if ((j - i) % 2 == 1) odd(crossed[i]);
        i = j;
    }
}

// Whether the crossings (sorted) hold an odd count for ring `odd` alone
// (for none where it is negative).
bool OddOnlyFor(const std::vector<int>& crossed, int odd) {
    bool found = false;
    bool other = false;
    ForEachOddCount(crossed, [&](int ring) { (ring == odd ? found : other) = true; });
    return !other && found == (odd >= 0);
}

}  // namespace

template <EdgeSource Edges>
bool RegionPieces::HeldByNone(const Edges& edges, const RingSet::Box& shapeBox, int r) {
    if (!CrossedFromRing(edges, shapeBox, r, crossed_)) return false;
    std::sort(crossed_.begin(), crossed_.end());
    return OddOnlyFor(crossed_, -1);
}

template <EdgeSource Edges>
bool RegionPieces::InsideAlone(const Edges& edges, std::int64_t px, std::int64_t py, int r) {
    const RingSet::Box box = edges.Rings().PieceBounds(nullptr);
    if (!RingsCrossedFrom(edges, 2 * px, 2 * py, ShortestRay(box, edges.Rings().XScale(), 2 * px, 2 * py), -1,
                          crossed_))
        return false;
    std::sort(crossed_.begin(), crossed_.end());
    return OddOnlyFor(crossed_, r);
}

template <EdgeSource Edges>
bool RegionPieces::Find(const Edges& edges) {
    const RingSet& rings = edges.Rings();
    const int n = rings.RingCount();
    pieces_.clear();
    area_.resize(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) area_[static_cast<std::size_t>(r)] = rings.TwiceSignedArea(r);
    parent_.clear();
    depth_.clear();
    if (n == 1) {
        if (area_[0] != 0) pieces_.push_back({0, Magnitude(area_[0])});
        return true;
    }

    // Which rings hold each ring: those the ray from its placing point
    // crosses an odd number of times, the ray that leaves the shape's box
    // soonest. Rings without area hold others too (the two loops of a
    // figure of eight can cancel in area and still enclose).
    const RingSet::Box box = rings.PieceBounds(nullptr);
    holderBegin_.assign(1, 0);
    holders_.clear();
    placed_.assign(static_cast<std::size_t>(n), 1);
    bool allPlaced = true;
    for (int r = 0; r < n; ++r) {
        const auto k = static_cast<std::size_t>(r);
        if (area_[k] != 0 && !CrossedFromRing(edges, box, r, crossed_)) {
            // A ring lying wholly on others (an islet drawn twice, a
            // sliver along two neighbours' shared border): no point of it
            // tells which rings hold it, so it bounds no piece and holds
            // none as its parent. Its edges are still walls and it still
            // counts in the nesting of the rings it holds; the other
            // pieces keep their ranking, where giving up on the pieces
            // would search the region whole and let the box settle on a
            // smaller island where it happens to fit larger.
            placed_[k] = 0;
            allPlaced = false;
        } else if (area_[k] != 0) {
            std::sort(crossed_.begin(), crossed_.end());
            ForEachOddCount(crossed_, [&](int ring) { holders_.push_back(ring); });
        }
        holderBegin_.push_back(static_cast<int>(holders_.size()));
    }
    depth_.resize(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r)
        depth_[static_cast<std::size_t>(r)] = holderBegin_[static_cast<std::size_t>(r) + 1] -
                                              holderBegin_[static_cast<std::size_t>(r)];
    parent_.assign(static_cast<std::size_t>(n), -1);
    for (int r = 0; r < n; ++r) {
        int& parent = parent_[static_cast<std::size_t>(r)];
        for (int h = holderBegin_[static_cast<std::size_t>(r)]; h < holderBegin_[static_cast<std::size_t>(r) + 1];
             ++h) {
            const int holder = holders_[static_cast<std::size_t>(h)];
            if (!placed_[static_cast<std::size_t>(holder)]) continue;
            if (parent < 0 || depth_[static_cast<std::size_t>(holder)] > depth_[static_cast<std::size_t>(parent)])
                parent = holder;
        }
    }

    // A piece's area: its outer ring's, less its holes'.
    net_.assign(static_cast<std::size_t>(n), 0);
    for (int r = 0; r < n; ++r) {
        const auto k = static_cast<std::size_t>(r);
        if (depth_[k] % 2 == 0)
            net_[k] += Magnitude(area_[k]);
        else if (parent_[k] >= 0)
            net_[static_cast<std::size_t>(parent_[k])] -= Magnitude(area_[k]);
    }
    for (int r = 0; r < n; ++r) {
        const auto k = static_cast<std::size_t>(r);
        if (area_[k] != 0 && placed_[k] && depth_[k] % 2 == 0) pieces_.push_back({r, net_[k]});
    }
    std::erase_if(pieces_, [](const RegionPiece& p) { return p.twiceArea <= 0; });
    std::sort(pieces_.begin(), pieces_.end(), [](const RegionPiece& a, const RegionPiece& b) {
        return a.twiceArea != b.twiceArea ? a.twiceArea > b.twiceArea : a.outer < b.outer;
    });
    return allPlaced;
}

void RegionPieces::MarkRings(std::size_t k, std::vector<char>& flags) const {
    const int outer = pieces_[k].outer;
    flags.assign(area_.size(), 0);
    flags[static_cast<std::size_t>(outer)] = 1;
    if (parent_.empty()) return;  // a single ring
    for (std::size_t r = 0; r < area_.size(); ++r)
        if (parent_[r] == outer && depth_[r] % 2 == 1) flags[r] = 1;
}

void RegionPieces::PieceBoxes(const RingSet& rings, std::vector<RingSet::Box>& boxes) {
    boxes.resize(pieces_.size());
    pieceOf_.assign(area_.size(), -1);
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        pieceOf_[static_cast<std::size_t>(pieces_[k].outer)] = static_cast<int>(k);
        boxes[k] = rings.Bounds(pieces_[k].outer);
    }
    if (parent_.empty()) return;  // a single ring
    for (std::size_t r = 0; r < area_.size(); ++r) {
        if (parent_[r] < 0 || depth_[r] % 2 == 0) continue;
        const int k = pieceOf_[static_cast<std::size_t>(parent_[r])];
        if (k < 0) continue;
        boxes[static_cast<std::size_t>(k)].Extend(rings.Bounds(static_cast<int>(r)));
    }
}

template bool RegionPieces::Find(const EveryEdge&);
template bool RegionPieces::Find(const EdgeTree&);
template bool RegionPieces::HeldByNone(const EveryEdge&, const RingSet::Box&, int);
template bool RegionPieces::HeldByNone(const EdgeTree&, const RingSet::Box&, int);
template bool RegionPieces::InsideAlone(const EveryEdge&, std::int64_t, std::int64_t, int);
template bool RegionPieces::InsideAlone(const EdgeTree&, std::int64_t, std::int64_t, int);

}  // namespace kernmark
