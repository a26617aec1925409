#pragma once
// The connected pieces of a shape's region: an outer boundary with the holes
// directly inside it. Under the even-odd rule a ring inside an even number
// of other rings bounds a piece from outside, and one inside an odd number
// is a hole of the innermost ring around it; rings that only touch (a hole
// meeting its outer ring at a vertex) nest as they would apart. Each ring is
// placed by a point of it that lies on no other ring, tested exactly.

#include <cstdint>
#include <vector>

#include "EdgeSource.h"
#include "RingSet.h"

namespace kernmark {

struct RegionPiece {
    int outer;           // its outer ring
    __int128 twiceArea;  // exact, in square grid units, > 0
};

class RegionPieces {
public:
    // Finds the pieces, largest first (on equal areas the earlier outer
    // ring first). False when a ring with area could not be placed, lying
    // wholly on other rings: it is then left out of the pieces, the rest
    // are as they are.
    // Pieces without area are left out, so a region whose rings cross (a
    // figure of eight whose two loops cancel) may have none.
    template <EdgeSource Edges>
    bool Find(const Edges& edges);

    const std::vector<RegionPiece>& Pieces() const { return pieces_; }

    // One flag per ring: the rings of piece k (its outer ring and its holes).
    void MarkRings(std::size_t k, std::vector<char>& flags) const;

    // Each piece's box, the box of the rings MarkRings marks, in one pass
    // over the rings (not one a piece: a country has thousands of pieces).
    void PieceBoxes(const RingSet& rings, std::vector<RingSet::Box>& boxes);

    // Two questions that tell one ring's piece without finding them all.
    // Ring r lies in no other ring: a point of it lies on no other ring,
    // and the ray from there (the shortest way out of `shapeBox`, the box
    // of every ring) crosses every other ring an even number of times.
    // False where that cannot be told or another ring holds it.
    template <EdgeSource Edges>
    bool HeldByNone(const Edges& edges, const RingSet::Box& shapeBox, int r);
    // The grid point p, on no edge, lies inside ring r and in no other ring.
    template <EdgeSource Edges>
    bool InsideAlone(const Edges& edges, std::int64_t px, std::int64_t py, int r);

private:
    std::vector<__int128> area_;    // twice the signed area, per ring
    std::vector<int> depth_;        // how many rings hold it
    std::vector<int> parent_;       // the innermost ring holding it, or -1
    std::vector<int> holderBegin_;  // ring r's holders: holders_[holderBegin_[r] .. holderBegin_[r + 1])
    std::vector<int> holders_;
    std::vector<int> crossed_;
    std::vector<char> placed_;   // per ring: not lying wholly on others
    std::vector<__int128> net_;  // an outer ring's area less its holes'
    std::vector<int> pieceOf_;   // PieceBoxes' scratch: the piece of each outer ring, or -1

    std::vector<RegionPiece> pieces_;
};

}  // namespace kernmark
