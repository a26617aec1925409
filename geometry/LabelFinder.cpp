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

    // `reframe` makes the edges follow the rings into a new frame.
    template <EdgeSource Edges, typename Norm, typename Reframe>
    std::optional<LabelPoint> FindWith(RingSet& rings, const Edges& edges, const Norm& norm, double gridPerDegree,
                                       Reframe reframe);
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

}  // namespace

LabelFinder::LabelFinder() : search_(std::make_unique<Search>()) {}
LabelFinder::~LabelFinder() = default;
LabelFinder::LabelFinder(LabelFinder&&) noexcept = default;
LabelFinder& LabelFinder::operator=(LabelFinder&&) noexcept = default;

template <EdgeSource Edges, typename Norm, typename Reframe>
std::optional<LabelPoint> LabelFinder::Search::FindWith(RingSet& rings, const Edges& edges, const Norm& norm,
                                                        double gridPerDegree, Reframe reframe) {
    const bool ground = gridPerDegree > 0;
    // The piece's rings (null for the whole region), into its frame.
    auto enter = [&](const char* flags) {
        if (!ground) return;
        rings.SetXScale(GroundXScale(rings, rings.PieceBounds(flags), gridPerDegree));
        reframe();
    };
    GridSpot spot{};
    bool found = false;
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
        for (std::size_t k = 0; k < candidates.size(); ++k)
            groundArea[k] = static_cast<double>(candidates[k].twiceArea) *
                            GroundXScale(rings, rings.PieceBounds(markPiece(k)), gridPerDegree);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return groundArea[a] > groundArea[b]; });
    }
    for (std::size_t j = 0; j < order.size() && !found; ++j) {
        const char* flags = markPiece(order[j]);
        enter(flags);
        found = pole.Find(edges, norm, flags, spot);
    }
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
