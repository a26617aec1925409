#include "LabelFinder.h"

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

    template <EdgeSource Edges, typename Norm>
    std::optional<LabelPoint> FindWith(const RingSet& rings, const Edges& edges, const Norm& norm);
};

LabelFinder::LabelFinder() : search_(std::make_unique<Search>()) {}
LabelFinder::~LabelFinder() = default;
LabelFinder::LabelFinder(LabelFinder&&) noexcept = default;
LabelFinder& LabelFinder::operator=(LabelFinder&&) noexcept = default;

template <EdgeSource Edges, typename Norm>
std::optional<LabelPoint> LabelFinder::Search::FindWith(const RingSet& rings, const Edges& edges, const Norm& norm) {
    GridSpot spot{};
    bool found = false;
    if (pieces.Find(edges)) {
        const std::vector<RegionPiece>& candidates = pieces.Pieces();
        for (std::size_t k = 0; k < candidates.size() && !found; ++k) {
            // The whole region, when this piece is all of it, is asked more cheaply.
            const char* flags = nullptr;
            if (rings.RingCount() > 1) {
                pieces.MarkRings(k, pieceRings);
                bool all = true;
                for (char f : pieceRings) all = all && f;
                if (!all) flags = pieceRings.data();
            }
            found = pole.Find(edges, norm, flags, spot);
        }
    }
    // Rings that cross or overlap can leave no piece to label, or none with
    // room, where the region still has some.
    if (!found) found = pole.Find(edges, norm, nullptr, spot);
    if (!found) return std::nullopt;
    LabelPoint point{static_cast<std::int32_t>(spot.x + rings.OriginX()),
                     static_cast<std::int32_t>(spot.y + rings.OriginY()), spot.distance,
                     StretchWidth(edges, spot.x, spot.y)};
    if constexpr (!Norm::kEuclidean) {
        point.boxWidth = 2 * norm.AlongX(spot.distance);
        point.boxHeight = 2 * norm.AlongY(spot.distance);
    }
    return point;
}

std::optional<LabelPoint> LabelFinder::Find() {
    search_->tree.Build(rings_);
    return search_->FindWith(rings_, search_->tree, CircleNorm{});
}

std::optional<LabelPoint> LabelFinder::FindByEveryEdge() {
    return search_->FindWith(rings_, EveryEdge(rings_), CircleNorm{});
}

std::optional<LabelPoint> LabelFinder::FindBox(LabelBox box) {
    search_->tree.Build(rings_);
    return search_->FindWith(rings_, search_->tree, BoxNorm(box.width, box.height));
}

std::optional<LabelPoint> LabelFinder::FindBoxByEveryEdge(LabelBox box) {
    return search_->FindWith(rings_, EveryEdge(rings_), BoxNorm(box.width, box.height));
}

}  // namespace kernmark
