#pragma once
// What the label search asks of a shape's edges, whoever holds them: the
// walk over every edge (EveryEdge, the reference) and the tree (EdgeTree)
// both answer it, and must give the same answers.

#include <concepts>
#include <cstdint>

#include "RingSet.h"

namespace kernmark {

template <typename Edges>
concept EdgeSource = requires(const Edges& edges, double x, double y) {
    // The rings the edges come from; every point is relative to their origin.
    { edges.Rings() } -> std::same_as<const RingSet&>;
    // Whether the search may keep, per cell, the few edges near it rather
    // than ask the source again: a source that does not is the plain path.
    { Edges::kKeepsNearEdges } -> std::convertible_to<bool>;
    // The least squared distance from (x, y) to an edge; infinite without
    // edges. With a third value, any one at or below it may be given
    // instead: the caller only needs to know that there is one.
    { edges.NearestSquared(x, y) } -> std::same_as<double>;
    { edges.NearestSquared(x, y, x) } -> std::same_as<double>;
    // (And Nearest(norm, x, y, enough), the same in a norm of ClearanceNorm.h.)
    // Calls edge(i, ring) for every edge (from vertex i to i + 1) in a part
    // of the shape whose box passes boxMayHold(minX, minY, maxX, maxY), and
    // may call it for others too: each question's per-edge test is complete
    // on its own, and the box test is only allowed to skip edges that cannot
    // change the answer.
    edges.ForEachEdge([](double, double, double, double) { return true; }, [](std::uint32_t, int) {});
    // The same a run of consecutive edges of one ring at a time, each with a
    // box that holds it: run(first, count, ring, minX, minY, maxX, maxY) for
    // the edges from vertex first to first + count.
    edges.ForEachRun([](double, double, double, double) { return true; },
                     [](std::uint32_t, std::uint32_t, int, double, double, double, double) {});
};

}  // namespace kernmark
