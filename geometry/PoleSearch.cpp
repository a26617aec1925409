#include "PoleSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BestMiddle.h"
#include "CellBound.h"
#include "EdgeMath.h"
#include "EdgeTree.h"
#include "EdgesInLanes.h"
#include "EveryEdge.h"
#include "GridSnap.h"
#include "PoleSeeds.h"
#include "RegionQueries.h"

namespace kernmark {

namespace {

// A long thin piece is covered by cells no smaller than its length over
// this, so that it starts with few cells; they split where it matters.
constexpr double kMostCellsAcross = 64;
// A bound on the cells of one search, however the piece is shaped: no
// ordinary shape comes near it; a pathological one (a sliver a million
// times longer than wide) stops there with the best found so far.
constexpr std::uint32_t kMostCells = 1u << 16;
constexpr std::uint32_t kMoreCellsPerEdge = 16;

}  // namespace

template <EdgeSource Edges, typename Norm>
bool PoleSearch::Find(const Edges& edges, const Norm& norm, const char* pieceRings, GridSpot& out) {
    queue_.clear();
    cells_.clear();
    near_.Clear();
    made_ = 0;
    // A shape of few edges is asked through all of them at once, in the
    // near edges' lanes (EdgesInLanes.h), rather than through the tree.
    if constexpr (Edges::kKeepsNearEdges) {
        const RingSet& rings = edges.Rings();
        if (rings.VertexCount() - static_cast<std::size_t>(rings.RingCount()) <= kMostWholeEdges) {
            for (int r = 0; r < rings.RingCount(); ++r)
                for (std::uint32_t i = rings.Begin(r); i + 1 < rings.End(r); ++i) near_.Append(rings.EdgeFrom(i), i, 0);
            wholeSquared_.resize(near_.Size());
            MarkEdgeStarts(rings, pieceRings, regionStarts_, pieceStarts_);
            return Search(EdgesInLanes<Edges>(edges, near_, near_.Size(), wholeSquared_.data(), regionStarts_.data(),
                                              pieceStarts_.data()),
                          norm, pieceRings, near_.Size(), out);
        }
    }
    return Search(edges, norm, pieceRings, 0, out);
}

template <EdgeSource Edges, typename Norm>
bool PoleSearch::Search(const Edges& edges, const Norm& norm, const char* pieceRings, std::uint32_t wholeEdges,
                        GridSpot& out) {
    const RingSet& rings = edges.Rings();
    const RingSet::Box b = rings.PieceBounds(pieceRings);
    const double width = b.maxX - b.minX;
    const double height = b.maxY - b.minY;
    if (!(width > 0 && height > 0)) return false;

    // Where the shape's every edge is kept (near_'s first `wholeEdges`
    // entries), the seeds and the first cells are made as the children of a
    // cell around the whole shape: their near edges are copied from it, not
    // looked for in the tree. Its distance of 0 keeps any cell from taking
    // its side.
    Cell whole{};
    whole.edgesEnd = wholeEdges;
    whole.hasEdges = true;
    const Cell* start = wholeEdges > 0 ? &whole : nullptr;

    // The first best centre, from the seeds: most cells are ruled out by
    // it before they are made.
    SearchSpot best{0, 0, -std::numeric_limits<double>::infinity()};
    ForEachSeed(edges, pieceRings, b.minY, b.maxY, crossings_, spans_, [&](double x, double y) {
        Cell c{};
        if (MakeCell(edges, norm, pieceRings, start, x, y, 0, 0, best.distance, c) && c.distance > best.distance)
            best = {x, y, c.distance};
    });
    // A centre takes the place of the best only where it is better by a
    // share of the tolerance: along a ridge of equal distances (the middle
    // line of a rectangle) the seeds, which lie in the middle, stay, rather
    // than whichever end of the ridge rounding happens to favour.
    auto improve = [&best](const Cell& c) {
        if (c.distance > best.distance + PoleSearch::Tolerance(best.distance) / 64) best = {c.x, c.y, c.distance};
    };
    auto worthSplitting = [&best](const Cell& c) {
        return c.potential - best.distance > PoleSearch::Tolerance(best.distance);
    };

    // The piece's extent in the norm's units, in which the cells are square.
    const double wide = width / norm.AlongX(1.0);
    const double high = height / norm.AlongY(1.0);
    const double side = std::max(std::min(wide, high), std::max(wide, high) / kMostCellsAcross);
    const auto across = static_cast<int>(std::ceil(wide / side));
    const auto down = static_cast<int>(std::ceil(high / side));
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < down; ++j) {
            Cell c{};
            if (!MakeCell(edges, norm, pieceRings, start, b.minX + norm.AlongX((i + 0.5) * side),
                          b.minY + norm.AlongY((j + 0.5) * side), side / 2, 0, best.distance, c))
                continue;
            improve(c);
            KeepNearEdges(edges, norm, start, c);
            Push(c);
        }

    const std::uint32_t mostCells = kMostCells + kMoreCellsPerEdge * static_cast<std::uint32_t>(std::min<std::size_t>(
                                                                         rings.VertexCount(), 1u << 24));
    while (!queue_.empty() && made_ < mostCells) {
        Cell c = Pop();
        // The queue's best cannot beat the best centre by enough: nor can the rest.
        if (!worthSplitting(c)) break;
        // The tighter bound, only for a cell that comes to the top: many
        // cells never do before the search ends. One it brings low enough
        // is done with; one it brings below another cell waits its turn.
        if (!c.bounded && c.distance > 0) {
            c.bounded = true;
            const CellPeak peak = Bound(edges, norm, c);
            c.potential = std::min(c.potential, peak.value);
            if (!worthSplitting(c)) continue;
            // Where the bound is close to the distance itself, its peak is
            // close to the pole: measured, it may bring the best within the
            // tolerance of this cell and many others at once.
            Cell top{};
            if (peak.value < std::numeric_limits<double>::infinity() &&
                MakeCell(edges, norm, pieceRings, &c, c.x + norm.AlongX(peak.u), c.y + norm.AlongY(peak.v), 0,
                         norm.Radius(c.half), best.distance, top)) {
                improve(top);
                if (!worthSplitting(c)) continue;
            }
            if (!queue_.empty() && c.potential < queue_.front().potential) {
                Push(c);
                continue;
            }
        }
        const double half = c.half / 2;
        for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
            Cell child{};
            if (!MakeCell(edges, norm, pieceRings, &c, c.x + sx * norm.AlongX(half), c.y + sy * norm.AlongY(half), half,
                          norm.Radius(half), best.distance, child))
                continue;
            improve(child);
            if (!worthSplitting(child)) continue;
            KeepNearEdges(edges, norm, &c, child);
            Push(child);
        }
    }
    best = MiddleOfTheBest(edges, norm, pieceRings, best, std::max(best.distance * kRidgeTolerance, kGridTolerance),
                           found_);
    return SnapToGrid(edges, norm, pieceRings, best, b.minY, b.maxY, crossings_, spans_, out);
}

// A cell is of use only where a point of it may beat the best centre by
// more than the tolerance. Where its own centre lies within
// best + tolerance - half diagonal of an edge, none can: every point of it
// lies within its half diagonal of the centre. The distance query then stops
// at the first such edge, and the cell is dropped (false). Most cells of a
// search end so.
//
// Two savings where the edges come from the tree; the walk over every edge
// (the reference) takes neither, and gives the same cells:
// - a cell's distance is the least over its parent's near edges (see
//   KeepNearEdges), which hold every edge that can be nearest anywhere in
//   the parent;
// - a cell lies on its parent's side of the boundary where the parent's
//   centre is farther from every edge than the cell's centre is from it
//   (and by a grid unit more, so that the parent's own side was read
//   reliably): nothing can cross the way between them. `apart` is how far
//   the centres lie apart in the norm: a child's centre lies at a corner of
//   its own square from its parent's, its own radius away (the circle's
//   Euclidean half diagonal, which let a seventh more cells take their side
//   than the sum of |dx| and |dy| did); a point measured inside the parent
//   is at most the parent's radius away. The cell around the whole shape,
//   of distance 0, gives no side.
template <EdgeSource Edges, typename Norm>
bool PoleSearch::MakeCell(const Edges& edges, const Norm& norm, const char* pieceRings, const Cell* parent, double x,
                          double y, double half, double apart, double best, Cell& cell) {
    const double reach = best + PoleSearch::Tolerance(best) - norm.Radius(half);
    const double enough = reach > 0 ? reach * reach : -1;
    ++made_;
    const bool fromParent = Edges::kKeepsNearEdges && parent && parent->hasEdges;
    double squared = std::numeric_limits<double>::infinity();
    if (fromParent) {
        measured_.resize(parent->edgesEnd - parent->edgesBegin);
        squared = near_.Measure(norm, parent->edgesBegin, parent->edgesEnd, x, y, measured_.data(), enough);
        if (squared <= enough) return false;
    } else {
        squared = edges.Nearest(norm, x, y, enough);
        if (squared <= enough) return false;
    }
    const double d = std::sqrt(squared);
    bool inside;
    if (Edges::kKeepsNearEdges && parent && std::fabs(parent->distance) > apart + 1) {
        inside = parent->distance > 0;
    } else {
        const Parity p = ParityAt(edges, x, y, pieceRings);
        inside = p.region && p.piece;
    }
    const double distance = inside ? d : -d;
    cell = {x, y, half, distance, distance + norm.Radius(half), made_, 0, 0, false, false, 0};
    return true;
}

// The cell's potential by CellBound and where it peaks, from the (up to)
// four edges nearest its centre, the nearer first and, among equally near,
// the one of the lower vertex, where at most kMostBoundEdges edges lie within d + 2 half diagonals
// (all that can be nearest anywhere in the cell): the same edges whether they
// come from the cell's near edges, the tree or the walk over every edge.
// Infinite (no better bound) where more lie that near: a cell that large
// for its edges gains little by it. Six for the circle and three for the
// box, measured: at sixteen the bound's cost on cells among many edges
// outweighed the cells it saved (the bench's polygons ran a tenth slower
// for the circle, a third for the box).
template <EdgeSource Edges, typename Norm>
CellPeak PoleSearch::Bound(const Edges& edges, const Norm& norm, const Cell& cell) {
    constexpr CellPeak kNone{std::numeric_limits<double>::infinity(), 0, 0};
    constexpr int kMostBoundEdges = Norm::kEuclidean ? 6 : 3;
    const RingSet& rings = edges.Rings();
    const double x = cell.x;
    const double y = cell.y;
    const double half = cell.half;
    const double d = cell.distance;
    const double reach = d + 2 * norm.Radius(half);
    const double within = reach * reach;
    // The four nearest so far, in order.
    Nearby nearest[4];
    int k = 0;
    int count = 0;
    auto take = [&](double squared, std::uint32_t edge) {
        if (!(squared <= within)) return;
        ++count;
        const Nearby candidate{squared, edge};
        auto before = [](const Nearby& a, const Nearby& b) {
            return a.squared != b.squared ? a.squared < b.squared : a.edge < b.edge;
        };
        if (k == 4 && !before(candidate, nearest[3])) return;
        int at = k < 4 ? k++ : 3;
        while (at > 0 && before(candidate, nearest[at - 1])) {
            nearest[at] = nearest[at - 1];
            --at;
        }
        nearest[at] = candidate;
    };
    if (Edges::kKeepsNearEdges && cell.hasEdges) {
        // Counted first, without a branch, so that a cell with too many
        // near edges is told so before any is sorted in.
        int near = 0;
        for (std::uint32_t j = cell.edgesBegin; j < cell.edgesEnd; ++j) near += near_.Squared(j) <= within ? 1 : 0;
        if (near > kMostBoundEdges) return kNone;
        for (std::uint32_t j = cell.edgesBegin; j < cell.edgesEnd; ++j) take(near_.Squared(j), near_.Index(j));
    } else {
        edges.ForEachEdge(
            [&](double minX, double minY, double maxX, double maxY) {
                return count <= kMostBoundEdges &&
                       BoxMayBeNearer(norm.BoxSquared(minX, minY, maxX, maxY, x, y), within);
            },
            [&](std::uint32_t i, int) {
                if (count <= kMostBoundEdges) take(norm.EdgeSquared(rings.EdgeFrom(i), x, y), i);
            });
    }
    if (count > kMostBoundEdges) return kNone;
    EdgeBound bounds[4];
    int n = 0;
    for (int j = 0; j < k; ++j) {
        const double distance = std::sqrt(nearest[j].squared);
        if (!(distance > 0)) return kNone;
        bounds[n++] = norm.BoundOver(rings.EdgeFrom(nearest[j].edge), distance, x, y, half);
    }
    if (n == 0) return kNone;
    return near_.Avx2() ? CellBoundByAvx2(bounds, n, half) : CellBound(bounds, n, half);
}

// The edges that can be nearest to some point of a cell about to be split:
// for a point p of the cell and its centre c, the nearest edge to p lies
// within |p - c| of being as near to c as c's nearest edge, so within
// distance(c) + 2 * half diagonal of c (and a margin for rounding, which the
// plain walk is not subject to). Taken from the parent's near edges, or from
// the tree; none kept (the cell asks the tree) where there would be many.
// Where the tree found too many for the parent, a child whose reach is more
// than half of that is not walked for them: it would nearly always find too
// many as well, and the walk to learn so cost as much as its distances
// (the countries ran an eighth faster without it). Which cells keep near
// edges changes how a distance is found, never its value.
template <EdgeSource Edges, typename Norm>
void PoleSearch::KeepNearEdges(const Edges& edges, const Norm& norm, const Cell* parent, Cell& cell) {
    if constexpr (!Edges::kKeepsNearEdges) {
        return;
    } else {
        const double reach = std::fabs(cell.distance) + 2 * norm.Radius(cell.half);
        const double within = reach * reach * (1 + 0x1p-30) + 0x1p-12;
        cell.edgesBegin = near_.Size();
        if (parent && parent->hasEdges) {
            near_.AppendCopies(parent->edgesBegin, parent->edgesEnd, measured_.data(), within);
            // Of the whole shape's edges, as many as the tree would keep.
            if (near_.Size() - cell.edgesBegin > kMostNearEdges) {
                near_.Truncate(cell.edgesBegin);
                return;
            }
        } else {
            if (parent && parent->crowdedReach > 0 && reach > parent->crowdedReach / 2) {
                cell.crowdedReach = parent->crowdedReach;
                return;
            }
            if (!EdgesWithin(edges, norm, cell.x, cell.y, within, kMostNearEdges, found_)) {
                cell.crowdedReach = reach;
                return;
            }
            for (const std::uint32_t i : found_)
                near_.Append(edges.Rings().EdgeFrom(i), i, norm.EdgeSquared(edges.Rings().EdgeFrom(i), cell.x, cell.y));
        }
        cell.edgesEnd = near_.Size();
        cell.hasEdges = true;
    }
}

// The queue is a heap of small entries on the potential, the cells kept
// beside it; among equal potentials the cell made first comes first, so the
// search takes the same path on every machine.
namespace {
struct Later {
    template <typename Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        return a.potential != b.potential ? a.potential < b.potential : a.order > b.order;
    }
};
}  // namespace

void PoleSearch::Push(const Cell& cell) {
    queue_.push_back({cell.potential, cell.order, static_cast<std::uint32_t>(cells_.size())});
    cells_.push_back(cell);
    std::push_heap(queue_.begin(), queue_.end(), Later());
}

PoleSearch::Cell PoleSearch::Pop() {
    std::pop_heap(queue_.begin(), queue_.end(), Later());
    const Cell top = cells_[queue_.back().cell];
    queue_.pop_back();
    return top;
}

template bool PoleSearch::Find(const EveryEdge&, const CircleNorm&, const char*, GridSpot&);
template bool PoleSearch::Find(const EdgeTree&, const CircleNorm&, const char*, GridSpot&);
template bool PoleSearch::Find(const EveryEdge&, const BoxNorm&, const char*, GridSpot&);
template bool PoleSearch::Find(const EdgeTree&, const BoxNorm&, const char*, GridSpot&);

}  // namespace kernmark
