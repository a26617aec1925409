#pragma once
// The rings of one shape on the scaled integer grid, as the label search
// reads them: each ring closed (its last vertex repeats its first), with
// repeated consecutive vertices dropped, so every edge has a length. The
// region is the even-odd rule over all edges together: holes are holes
// whatever the rings' orientation, and a lake's island is land.
//
// Coordinates are kept as doubles, relative to the shape's first vertex: a
// difference of 32-bit integers is a double exactly, the distances are
// computed from small numbers where the shape is small, and the exact
// predicates turn them back into integers without loss.
//
// The search may measure in a frame whose x is the grid's times a factor
// (longitude shortened to what it is on the ground at the shape's
// latitude): X() and every box, centroid and edge are then in the frame,
// while GridX() keeps the grid's own integers for the exact predicates. A
// positive factor on x keeps every orientation's sign and maps horizontal
// rays onto themselves, so what the predicates decide on the grid holds in
// the frame; and as rounding a product by the same factor never reverses
// an order, a box test of a grid point taken into the frame (FrameX) keeps
// every edge the same test on the grid would keep. With the factor 1 there
// is one array and nothing is computed twice.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "EdgeMath.h"

namespace kernmark {

// An allocator whose resize leaves new numbers unset: the ring set writes
// every one it makes room for, and zeroing millions of them first was a
// pass over memory of its own.
template <typename T>
struct UnsetOnResize : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetOnResize<U>;
    };
    UnsetOnResize() = default;
    template <typename U>
    UnsetOnResize(const UnsetOnResize<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class RingSet {
public:
    // An edge as every distance to it needs it: its start, its vector and
    // the reciprocal of its squared length.
    struct Edge {
        double ax, ay, dx, dy, inverse;
    };

    void Clear() {
        x_.clear();
        y_.clear();
        inverse_.clear();
        facts_.clear();
        ringStart_.assign(1, 0);
        originSet_ = false;
        gridX_.clear();
        xScale_ = 1;
    }

    // Adds a vertex to the ring being built; a repeat of the one before is dropped.
    void AddVertex(std::int32_t x, std::int32_t y) {
        if (!originSet_) {
            originX_ = x;
            originY_ = y;
            originSet_ = true;
        }
        const double rx = static_cast<double>(std::int64_t{x} - originX_);
        const double ry = static_cast<double>(std::int64_t{y} - originY_);
        const std::size_t begin = ringStart_.back();
        if (x_.size() > begin && x_.back() == rx && y_.back() == ry) return;
        x_.push_back(rx);
        y_.push_back(ry);
    }

    // Ends the ring being built: closes it on its first vertex where it does
    // not already end there. A ring without an edge (a single vertex) is dropped.
    void EndRing();

    // A whole ring at once, as AddVertex() for vertex(0) .. vertex(n - 1)
    // then EndRing(); `vertex(j)` gives a std::pair of the grid's x and y.
    // The loop keeps the ends of the arrays in registers, where one call a
    // vertex stores them back each time.
    template <typename VertexAt>
    void AddRing(std::size_t n, VertexAt vertex);

    int RingCount() const { return static_cast<int>(ringStart_.size()) - 1; }
    // Ring r holds the vertices Begin(r) .. End(r) - 1; its edges run from
    // vertex i to i + 1 for Begin(r) <= i < End(r) - 1.
    std::uint32_t Begin(int r) const { return ringStart_[static_cast<std::size_t>(r)]; }
    std::uint32_t End(int r) const { return ringStart_[static_cast<std::size_t>(r) + 1]; }
    std::size_t VertexCount() const { return x_.size(); }

    // Takes x into the frame: the grid's x times `xScale` (> 0, finite);
    // 1 is the grid itself. Every ring must be ended; the edges, boxes and
    // centroids are made again from the grid's coordinates, so a set may be
    // framed again with another factor.
    void SetXScale(double xScale);
    double XScale() const { return xScale_; }

    // Relative to the origin, the first vertex added since Clear(); x in the frame.
    const double* X() const { return x_.data(); }
    const double* Y() const { return y_.data(); }
    // x on the grid (integers), relative to the origin: X() where the factor is 1.
    const double* GridX() const { return xScale_ == 1 ? x_.data() : gridX_.data(); }
    // A grid x (relative to the origin) in the frame, rounded as X() is.
    double FrameX(std::int64_t gridX) const { return static_cast<double>(gridX) * xScale_; }
    std::int64_t OriginX() const { return originX_; }

    // Twice ring r's signed area, exactly, in square grid units.
    __int128 TwiceSignedArea(int r) const { return facts_[static_cast<std::size_t>(r)].twiceArea; }
    // Twice the area ring r encloses, whichever way round it runs.
    __int128 TwiceArea(int r) const {
        const __int128 a = TwiceSignedArea(r);
        return a < 0 ? -a : a;
    }
    // The ring of the largest area among those flagged in `pieceRings` (one
    // flag per ring; every ring where it is null), the first among equals;
    // -1 where none has area.
    int LargestRing(const char* pieceRings) const;

    // Ring r's box, relative to the origin.
    struct Box {
        double minX, minY, maxX, maxY;
        // Grows to hold `b` too.
        void Extend(const Box& b) {
            minX = std::min(minX, b.minX);
            minY = std::min(minY, b.minY);
            maxX = std::max(maxX, b.maxX);
            maxY = std::max(maxY, b.maxY);
        }
    };
    const Box& Bounds(int r) const { return facts_[static_cast<std::size_t>(r)].box; }

    // The box of the rings flagged in `pieceRings` (one flag per ring), or
    // of every ring where it is null; inverted (min above max) for none.
    Box PieceBounds(const char* pieceRings) const;

    // The centroid of the area ring r encloses; false where it has none
    // (no area, or a sum out of range). Worked out when asked, in a pass
    // over the ring: the search asks it of one ring a piece, and a country
    // has thousands.
    bool Centroid(int r, double& cx, double& cy) const;

    // Each edge's reciprocal squared length, by its start vertex (0 at a
    // ring's last vertex): EdgeFrom's `inverse`, for loops over many edges.
    const double* Inverse() const { return inverse_.data(); }

    // The edge from vertex i to i + 1 (i not a ring's last vertex). Only the
    // reciprocal is stored: the rest is read from the vertices, as it was
    // computed from them, so a shape of millions of vertices writes a third
    // of the memory it would with whole edges.
    Edge EdgeFrom(std::uint32_t i) const { return {x_[i], y_[i], x_[i + 1] - x_[i], y_[i + 1] - y_[i], inverse_[i]}; }

    // The squared distance from p to the edge from vertex i to i + 1.
    double DistanceSquaredToEdge(std::uint32_t i, double px, double py) const {
        const Edge e = EdgeFrom(i);
        return kernmark::DistanceSquaredToEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, px, py);
    }
    std::int64_t OriginY() const { return originY_; }

private:
    // What the search asks of a whole ring, found as the ring is ended.
    struct Facts {
        __int128 twiceArea;
        Box box;
    };
    // The reciprocals of the edges from vertex begin to end - 1 (one ring,
    // closed) into inverse_, and their ring's facts: the box from x_ and
    // y_, the area from the grid's integers `gridX` and y_.
    Facts MakeFacts(std::size_t begin, std::size_t end, const double* gridX);

    using Numbers = std::vector<double, UnsetOnResize<double>>;
    Numbers x_, y_;
    std::vector<Facts> facts_;
    Numbers inverse_;  // each edge's InverseSquaredLength, by its start vertex
    std::int64_t originX_ = 0, originY_ = 0;
    bool originSet_ = false;
    std::vector<std::uint32_t> ringStart_ = {0};
    Numbers gridX_;  // the grid's x, kept only while the factor is not 1
    double xScale_ = 1;
};

template <typename VertexAt>
void RingSet::AddRing(std::size_t n, VertexAt vertex) {
    if (n == 0) return;
    const std::size_t begin = ringStart_.back();
    if (!originSet_) {
        const auto [x, y] = vertex(0);
        originX_ = x;
        originY_ = y;
        originSet_ = true;
    }
    // Room for every vertex and the closing one; what is left over is cut.
    x_.resize(begin + n + 1);
    y_.resize(begin + n + 1);
    double* xs = x_.data() + begin;
    double* ys = y_.data() + begin;
    // Every vertex is written and only a new one moves `kept` on: no
    // branch to mispredict where repeats come and go. A repeat equals the
    // vertex kept before it, so the one before is always the last given.
    const std::int64_t originX = originX_;
    const std::int64_t originY = originY_;
    const auto [x0, y0] = vertex(0);
    double lastX = static_cast<double>(std::int64_t{x0} - originX);
    double lastY = static_cast<double>(std::int64_t{y0} - originY);
    xs[0] = lastX;
    ys[0] = lastY;
    std::size_t kept = 1;
    for (std::size_t j = 1; j < n; ++j) {
        const auto [x, y] = vertex(j);
        const double rx = static_cast<double>(std::int64_t{x} - originX);
        const double ry = static_cast<double>(std::int64_t{y} - originY);
        const bool repeat = (lastX == rx) & (lastY == ry);
        xs[kept] = rx;
        ys[kept] = ry;
        kept += repeat ? 0 : 1;
        lastX = rx;
        lastY = ry;
    }
    x_.resize(begin + kept);
    y_.resize(begin + kept);
    EndRing();
}

}  // namespace kernmark
