#include "LabelFinder.h"

#include "EveryEdge.h"
#include "RegionQueries.h"

namespace kernmark {

template <typename Edges>
std::optional<LabelPoint> LabelFinder::FindWith(const Edges& edges) {
    GridSpot spot{};
    bool found = false;
    if (pieces_.Find(edges)) {
        const std::vector<RegionPiece>& pieces = pieces_.Pieces();
        for (std::size_t k = 0; k < pieces.size() && !found; ++k) {
            // The whole region, when this piece is all of it, is asked more cheaply.
            const char* flags = nullptr;
            if (rings_.RingCount() > 1) {
                pieces_.MarkRings(k, pieceRings_);
                bool all = true;
                for (char f : pieceRings_) all = all && f;
                if (!all) flags = pieceRings_.data();
            }
            found = search_.Find(edges, flags, spot);
        }
    }
    // Rings that cross or overlap can leave no piece to label, or none with
    // room, where the region still has some.
    if (!found) found = search_.Find(edges, nullptr, spot);
    if (!found) return std::nullopt;
    return LabelPoint{static_cast<std::int32_t>(spot.x + rings_.OriginX()),
                      static_cast<std::int32_t>(spot.y + rings_.OriginY()), spot.distance,
                      StretchWidth(edges, spot.x, spot.y)};
}

std::optional<LabelPoint> LabelFinder::Find() {
    tree_.Build(rings_);
    return FindWith(tree_);
}

std::optional<LabelPoint> LabelFinder::FindByEveryEdge() { return FindWith(EveryEdge(rings_)); }

}  // namespace kernmark
