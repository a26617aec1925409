#include "LabelFinder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ClearanceNorm.h"
#include "EdgeTree.h"
#include "EveryEdge.h"
#include "PoleSearch.h"
#include "RegionPieces.h"
#include "RegionQueries.h"

namespace kernmark {

struct LabelFinder::Search {
    EdgeTree tree;
    RegionPieces pieces;
    PoleSearch pole;
    std::vector<char> pieceRings;

    std::vector<std::size_t> order;
    std::vector<double> groundArea;
    std::vector<RingSet::Box> pieceBoxes;
    std::vector<char> nearRings;
    std::vector<int> outside;

    // `reframe` makes the edges follow the rings into a new frame.
    template <EdgeSource Edges, typename Norm, typename Reframe>
    std::optional<LabelPoint> FindWith(RingSet& rings, const Edges& edges, const Norm& norm, double gridPerDegree,
                                       Reframe reframe);
    // Every ring placed, then the pieces searched largest first until one
    // has room; `enter` takes the rings into a piece's frame.
    template <EdgeSource Edges, typename Norm, typename Enter>
    bool SearchPieces(RingSet& rings, const Edges& edges, const Norm& norm, double gridPerDegree, Enter enter,
                      GridSpot& spot);
};

namespace {

// Below this the frame would squeeze a shape near a pole to a line; a
// shape that close to one is measured as if a little farther away.
constexpr double kLeastXScale = 1.0 / 1024;

// The cosine of the latitude in the middle of rows minY..maxY (relative to
// the grid's origin y), for a grid of `gridPerDegree` units a degree.
double GroundXScale(const RingSet& rings, const RingSet::Box& b, double gridPerDegree) {
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    const double middle = (b.minY + b.maxY) / 2 + static_cast<double>(rings.OriginY());
    const double c = std::cos(middle / gridPerDegree * kRadiansPerDegree);
    return std::isfinite(c) ? std::clamp(c, kLeastXScale, 1.0) : 1.0;
}

bool Apart(const RingSet::Box& a, const RingSet::Box& b) {
    return a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY;
}

bool Within(const RingSet::Box& a, const RingSet::Box& b) {
    return a.minX >= b.minX && a.maxX <= b.maxX && a.minY >= b.minY && a.maxY <= b.maxY;
}

// The ring whose piece is the largest whatever the nesting of the others,
// or -1: the ring of the largest area, where that area less every other
// ring's that reaches its box (all that could be its holes) still beats
// every other ring's whole area, the most any other piece can have. `near`
// gets a flag per ring: it reaches that box (the ring itself too). On the
// ground the others' frames shrink them by a factor of at most 1, and the
// ring's own piece keeps the ring's box (so its frame) where every hole of
// it lies within that box: `outside` gets the rings that reach the box but
// do not lie within it, which the caller must show are no ring's holes.
int DominantRing(const RingSet& rings, double gridPerDegree, std::vector<char>& near, std::vector<int>& outside) {
    outside.clear();
    const int n = rings.RingCount();
    if (n < 2) return -1;
    const int largest = rings.LargestRing(nullptr);
    if (largest < 0) return -1;
    const RingSet::Box& box = rings.Bounds(largest);
    const bool ground = gridPerDegree > 0;
    near.assign(static_cast<std::size_t>(n), 0);
    near[static_cast<std::size_t>(largest)] = 1;
    __int128 nearArea = 0;
    __int128 other = 0;
    for (int r = 0; r < n; ++r) {
        if (r == largest) continue;
        const __int128 a = rings.TwiceArea(r);
        other = std::max(other, a);
        if (Apart(rings.Bounds(r), box)) continue;
        near[static_cast<std::size_t>(r)] = 1;
        if (ground && !Within(rings.Bounds(r), box)) outside.push_back(r);
        nearArea += a;
    }
    const __int128 least = rings.TwiceArea(largest) - nearArea;
    if (!ground) return least > other ? largest : -1;
    return static_cast<double>(least) * GroundXScale(rings, box, gridPerDegree) > static_cast<double>(other) ? largest
                                                                                                             : -1;
}

}  // namespace

LabelFinder::LabelFinder() : search_(std::make_unique<Search>()) {}
LabelFinder::~LabelFinder() = default;
LabelFinder::LabelFinder(LabelFinder&&) noexcept = default;
LabelFinder& LabelFinder::operator=(LabelFinder&&) noexcept = default;

template <EdgeSource Edges, typename Norm, typename Enter>
bool LabelFinder::Search::SearchPieces(RingSet& rings, const Edges& edges, const Norm& norm, double gridPerDegree,
                                       Enter enter, GridSpot& spot) {
    const bool ground = gridPerDegree > 0;
    // The pieces are told apart on the grid: which ring holds which does
    // not change with the frame. A ring lying wholly on others is left out
    // of the pieces, not of the walls.
    pieces.Find(edges);
    const std::vector<RegionPiece>& candidates = pieces.Pieces();
    auto markPiece = [&](std::size_t k) -> const char* {
        // The whole region, when this piece is all of it, is asked more cheaply.
        if (rings.RingCount() == 1) return nullptr;
        pieces.MarkRings(k, pieceRings);
        bool all = true;
        for (char f : pieceRings) all = all && f;
        return all ? nullptr : pieceRings.data();
    };
    order.resize(candidates.size());
    for (std::size_t k = 0; k < candidates.size(); ++k) order[k] = k;
    if (ground && candidates.size() > 1) {
        // On the ground a piece's area is its area on the grid times its
        // frame's factor: an island far north is smaller than it looks.
        groundArea.resize(candidates.size());
        pieces.PieceBoxes(rings, pieceBoxes);
        for (std::size_t k = 0; k < candidates.size(); ++k)
            groundArea[k] = static_cast<double>(candidates[k].twiceArea) *
                            GroundXScale(rings, pieceBoxes[k], gridPerDegree);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return groundArea[a] > groundArea[b]; });
    }
    bool found = false;
    for (std::size_t j = 0; j < order.size() && !found; ++j) {
        const char* flags = markPiece(order[j]);
        enter(flags);
        found = pole.Find(edges, norm, flags, spot);
    }
    return found;
}

template <EdgeSource Edges, typename Norm, typename Reframe>
std::optional<LabelPoint> LabelFinder::Search::FindWith(RingSet& rings, const Edges& edges, const Norm& norm,
                                                        double gridPerDegree, Reframe reframe) {
    const bool ground = gridPerDegree > 0;
    // The piece's rings (null for the whole region), into its frame.
    auto enterBox = [&](const RingSet::Box& box) {
        if (!ground) return;
        rings.SetXScale(GroundXScale(rings, box, gridPerDegree));
        reframe();
    };
    auto enter = [&](const char* flags) { enterBox(rings.PieceBounds(flags)); };
    GridSpot spot{};
    bool found = false;

    // Most shapes of many rings are one large ring with its lakes and a
    // scatter of islands. Where the largest ring's piece must be the
    // largest (DominantRing) and no ring holds it, the search looks in the
    // region within the rings that reach its box, a region that holds the
    // whole piece, without placing every ring: a point found there that
    // lies inside that ring and in no other is a point of its piece, and
    // the best of a region that holds it. Where the point lies in another
    // ring (an island in a lake, an island in the box) every ring is placed
    // after all, as below.
    const int dominant = DominantRing(rings, gridPerDegree, nearRings, outside);
    const RingSet::Box shapeBox = dominant >= 0 ? rings.PieceBounds(nullptr) : RingSet::Box{};
    auto heldByNone = [&](int r) { return pieces.HeldByNone(edges, shapeBox, r); };
    if (dominant >= 0 && std::all_of(outside.begin(), outside.end(), heldByNone) && heldByNone(dominant)) {
        const bool all = std::all_of(nearRings.begin(), nearRings.end(), [](char f) { return f != 0; });
        const char* flags = all ? nullptr : nearRings.data();
        // The piece's frame: its holes lie within the ring's box.
        enterBox(rings.Bounds(dominant));
        found = pole.Find(edges, norm, flags, spot) && pieces.InsideAlone(edges, spot.x, spot.y, dominant);
        if (!found && ground) {
            rings.SetXScale(1);
            reframe();
        }
    }

    if (!found) found = SearchPieces(rings, edges, norm, gridPerDegree, enter, spot);
    // Rings that cross or overlap can leave no piece to label, or none with
    // room, where the region still has some.
    if (!found) {
        enter(nullptr);
        found = pole.Find(edges, norm, nullptr, spot);
    }
    if (!found) return std::nullopt;
    LabelPoint point{static_cast<std::int32_t>(spot.x + rings.OriginX()),
                     static_cast<std::int32_t>(spot.y + rings.OriginY()), spot.distance,
                     StretchWidth(edges, spot.x, spot.y), rings.XScale()};
    if constexpr (!Norm::kEuclidean) {
        point.boxWidth = 2 * norm.AlongX(spot.distance);
        point.boxHeight = 2 * norm.AlongY(spot.distance);
    }
    return point;
}

std::optional<LabelPoint> LabelFinder::Find() {
    // A set framed by an earlier search starts again from the grid.
    rings_.SetXScale(1);
    search_->tree.Build(rings_);
    return search_->FindWith(rings_, search_->tree, CircleNorm{}, gridPerDegree_,
                             [this] { search_->tree.Build(rings_); });
}

std::optional<LabelPoint> LabelFinder::FindByEveryEdge() {
    rings_.SetXScale(1);
    return search_->FindWith(rings_, EveryEdge(rings_), CircleNorm{}, gridPerDegree_, [] {});
}

std::optional<LabelPoint> LabelFinder::FindBox(LabelBox box) {
    rings_.SetXScale(1);
    search_->tree.Build(rings_);
    return search_->FindWith(rings_, search_->tree, BoxNorm(box.width, box.height), gridPerDegree_,
                             [this] { search_->tree.Build(rings_); });
}

std::optional<LabelPoint> LabelFinder::FindBoxByEveryEdge(LabelBox box) {
    rings_.SetXScale(1);
    return search_->FindWith(rings_, EveryEdge(rings_), BoxNorm(box.width, box.height), gridPerDegree_, [] {});
}

}  // namespace kernmark
