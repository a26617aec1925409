#pragma once
// The edges kept for the cells of a label search: for each cell, the few
// edges that can be nearest to some point of it (see PoleSearch), one run
// per cell. Each is kept whole, field by field in arrays of their own, so
// that a point is measured against four edges at a time with AVX2, or two
// with SSE2 (every x86-64 has it) where the processor lacks AVX2. Each lane
// performs exactly the operations of DistanceSquaredToEdge, in the same
// order and precision, so the distances are the ones the walk over every
// edge computes.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "EdgeMath.h"
#include "RingSet.h"

namespace kernmark {

class BoxNorm;

class NearEdges {
public:
    // With `avx2` false, SSE2 alone (as on a processor without AVX2; the tests take both).
    explicit NearEdges(bool avx2 = __builtin_cpu_supports("avx2")) : avx2_(avx2) {}

    void Clear() { size_ = 0; }

    std::uint32_t Size() const { return size_; }

    // Whether the lanes are AVX2's (else SSE2's).
    bool Avx2() const { return avx2_; }

    // Drops the entries from k on.
    void Truncate(std::uint32_t k) { size_ = std::min(size_, k); }

    // Appends the edge that starts at vertex `index`, at squared distance
    // `squared` from the centre of the cell that keeps it.
    void Append(const RingSet::Edge& e, std::uint32_t index, double squared) {
        MakeRoom(size_ + 1);
        index_[size_] = index;
        squared_[size_] = squared;
        ax_[size_] = e.ax;
        ay_[size_] = e.ay;
        dx_[size_] = e.dx;
        dy_[size_] = e.dy;
        inverse_[size_] = e.inverse;
        ++size_;
    }

    // Appends a copy of each entry k of [begin, end) with squared[k - begin]
    // <= within, that squared distance with it.
    void AppendCopies(std::uint32_t begin, std::uint32_t end, const double* squared, double within) {
        MakeRoom(size_ + (end - begin));
        if (avx2_) return AppendCopiesByAvx2(begin, end, squared, within);
        AppendCopiesFrom(begin, begin, end, squared, within);
    }

    // Entry k's edge, by its start vertex, and its squared distance from the
    // centre of the cell that keeps it.
    std::uint32_t Index(std::uint32_t k) const { return index_[k]; }
    double Squared(std::uint32_t k) const { return squared_[k]; }

    // The squared distance from p to each entry of [begin, end), into
    // squared[0 ..]; returns the least (infinite for none). Where a group of
    // entries gives one at or below `enough`, that one may be returned at
    // once, the rest unmeasured: the caller drops such a cell unseen.
    double Measure(std::uint32_t begin, std::uint32_t end, double px, double py, double* squared,
                   double enough = -1) const;

    // The same in the label search's norm (ClearanceNorm.h): the circle's
    // by the SIMD lanes above; another one by its own per-edge arithmetic,
    // one entry at a time, the values the walk over every edge computes.
    template <typename Norm>
    double Measure(const Norm& norm, std::uint32_t begin, std::uint32_t end, double px, double py, double* squared,
                   double enough = -1) const {
        if constexpr (Norm::kEuclidean) {
            return Measure(begin, end, px, py, squared, enough);
        } else {
            if (avx2_) return MeasureBoxesByAvx2(norm, begin, end, px, py, squared, enough);
            double least = std::numeric_limits<double>::infinity();
            for (std::uint32_t k = begin; k < end; ++k) {
                const double d = norm.EdgeSquared({ax_[k], ay_[k], dx_[k], dy_[k], inverse_[k]}, px, py);
                squared[k - begin] = d;
                least = d < least ? d : least;
                if (least <= enough) return least;
            }
            return least;
        }
    }

    // The box's distance four entries at a time, each lane performing
    // BoxNorm::EdgeSquared's operations in its order and precision.
    double MeasureBoxesByAvx2(const BoxNorm& norm, std::uint32_t begin, std::uint32_t end, double px, double py,
                              double* squared, double enough) const;

private:
    // The same four entries at a time: each group's kept entries brought to
    // its front by one permutation per field, in their order.
    void AppendCopiesByAvx2(std::uint32_t begin, std::uint32_t end, const double* squared, double within);

    // AppendCopies from entry k on, the room made.
    void AppendCopiesFrom(std::uint32_t k, std::uint32_t begin, std::uint32_t end, const double* squared,
                          double within) {
        std::uint32_t to = size_;
        // Every entry is written and only those kept move `to` on: no
        // branch to mispredict on which edges a cell keeps.
        for (; k < end; ++k) {
            ax_[to] = ax_[k];
            ay_[to] = ay_[k];
            dx_[to] = dx_[k];
            dy_[to] = dy_[k];
            inverse_[to] = inverse_[k];
            index_[to] = index_[k];
            squared_[to] = squared[k - begin];
            to += squared[k - begin] <= within ? 1 : 0;
        }
        size_ = to;
    }

    // The arrays only grow, and only in steps, so that a search soon stops allocating.
    void MakeRoom(std::uint32_t n) {
        if (n <= ax_.size()) return;
        const std::size_t room = std::max<std::size_t>(n, 2 * ax_.size() + 256);
        ax_.resize(room);
        ay_.resize(room);
        dx_.resize(room);
        dy_.resize(room);
        inverse_.resize(room);
        index_.resize(room);
        squared_.resize(room);
    }

    std::vector<double> ax_, ay_, dx_, dy_, inverse_;
    std::vector<std::uint32_t> index_;
    std::vector<double> squared_;
    std::uint32_t size_ = 0;
    bool avx2_;
};

}  // namespace kernmark
