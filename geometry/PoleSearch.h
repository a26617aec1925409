#pragma once
// The pole of inaccessibility of one piece of a region: the centre of the
// largest circle inside it. The search is the field's usual one (as
// polylabel and GEOS's maximum inscribed circle do it): square cells over the
// piece, each worth its centre's distance to the edges plus its half
// diagonal at best, taken best first and split in four until no cell can
// beat the best centre by more than the tolerance. What makes it quick is
// the start: the best of several scan lines' middles and the piece's
// centroid, which rules most cells out before they are split, and an edge
// tree that answers each distance in a few boxes.
//
// The search runs in doubles and only steers; the point it gives is a grid
// point tested exactly: inside the piece and the region, and on no edge.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "CellBound.h"
#include "ClearanceNorm.h"
#include "EdgeSource.h"
#include "GridSpot.h"
#include "NearEdges.h"

namespace kernmark {

class PoleSearch {
public:
    // A label point lies within this share of the largest circle's radius
    // (or a quarter of a grid unit, below which the grid cannot follow):
    // the search stops when no cell can beat the best centre by more than
    // kRelativeTolerance of its distance, and the middle of a ridge
    // (BestMiddle.h) gives up at most kRidgeTolerance more. Stopping at the
    // promise itself left the two to add up beyond it.
    static constexpr double kPromisedTolerance = 1.0 / 1024;
    static constexpr double kRelativeTolerance = 1.0 / 1280;
    static constexpr double kRidgeTolerance = 1.0 / 5120;
    static constexpr double kGridTolerance = 0.25;

    // How far a cell must be able to beat `best` to be of use. Before any
    // centre inside is known, best is -infinity: no relative tolerance is
    // then of use.
    static double Tolerance(double best) {
        return best > 0 ? std::max(best * kRelativeTolerance, kGridTolerance) : kGridTolerance;
    }

    // The grid point of the piece (`pieceRings`, one flag per ring; null for
    // the whole region) farthest from the edges in `norm` (ClearanceNorm.h),
    // to within the tolerance; false when the piece holds no grid point the
    // search can find.
    template <EdgeSource Edges, typename Norm>
    bool Find(const Edges& edges, const Norm& norm, const char* pieceRings, GridSpot& out);

private:
    struct Cell {
        double x, y;       // centre
        double half;       // half the side, in the norm's units
        double distance;   // signed: negative outside the piece
        double potential;  // the most any point of the cell can have
        std::uint32_t order;
        // The edges that can be nearest to some point of the cell: entries
        // edgesBegin .. edgesEnd - 1 of near_, where hasEdges.
        std::uint32_t edgesBegin, edgesEnd;
        bool hasEdges;
        bool bounded;  // its potential is already CellBound's
        // The reach within which the tree found too many edges for this
        // cell or the ancestor it takes it from; 0 where it never did.
        double crowdedReach;
    };

    // Find's search over `edges`, whose first `wholeEdges` entries of near_
    // (none where 0) are every edge of the shape.
    template <EdgeSource Edges, typename Norm>
    bool Search(const Edges& edges, const Norm& norm, const char* pieceRings, std::uint32_t wholeEdges, GridSpot& out);
    template <EdgeSource Edges, typename Norm>
    bool MakeCell(const Edges& edges, const Norm& norm, const char* pieceRings, const Cell* parent, double x, double y,
                  double half, double apart, double best, Cell& cell);
    template <EdgeSource Edges, typename Norm>
    void KeepNearEdges(const Edges& edges, const Norm& norm, const Cell* parent, Cell& cell);
    template <EdgeSource Edges, typename Norm>
    CellPeak Bound(const Edges& edges, const Norm& norm, const Cell& cell);
    void Push(const Cell& cell);
    Cell Pop();

    struct Queued {
        double potential;
        std::uint32_t order;
        std::uint32_t cell;  // in cells_
    };
    std::vector<Queued> queue_;
    std::vector<Cell> cells_;        // every cell queued in this search
    std::vector<double> crossings_;  // scratch for the seeds and the snapping
    std::vector<std::pair<double, double>> spans_;
    NearEdges near_;                // the cells' near edges, one run per cell
    std::vector<double> measured_;  // the last cell's squared distance to each of its parent's near edges
    std::vector<std::uint32_t> found_;
    std::vector<double> wholeSquared_;  // EdgesInLanes' scratch and marks
    std::vector<std::int64_t> regionStarts_, pieceStarts_;
    struct Nearby {
        double squared;
        std::uint32_t edge;  // by its start vertex
    };
    // The most near edges a cell keeps; with more, it asks the tree. Which
    // cells keep them changes how a distance is found, never its value; a
    // SIMD pass over this many still beats the tree's walk (Japan's islands).
    static constexpr std::size_t kMostNearEdges = 256;
    // The most edges a shape has to be asked through EdgesInLanes.
    static constexpr std::size_t kMostWholeEdges = 512;
    std::uint32_t made_ = 0;  // cells and seeds measured in this search: each cell's order
};

}  // namespace kernmark
