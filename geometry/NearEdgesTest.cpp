#include "geometry/NearEdges.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "geometry/ClearanceNorm.h"
#include "geometry/EdgeMath.h"

namespace kernmark {
namespace {

TEST(NearEdges, EachWidthMeasuresAsTheScalarDistanceDoes) {
    // Every count from none to a few groups and a tail, both the SSE2 and
    // (where the processor has it) the AVX2 path: each distance bit for
    // bit DistanceSquaredToEdge's, and the least of them returned.
    std::mt19937_64 rng(27);
    std::uniform_int_distribution<int> grid(-100000, 100000);
    std::uniform_real_distribution<double> point(-120000, 120000);
    std::vector<bool> widths = {false};
    if (__builtin_cpu_supports("avx2")) widths.push_back(true);
    for (const bool avx2 : widths) {
        NearEdges near(avx2);
        for (std::uint32_t n = 0; n <= 11; ++n) {
            near.Clear();
            std::vector<RingSet::Edge> edges;
            for (std::uint32_t k = 0; k < n; ++k) {
                const double ax = grid(rng), ay = grid(rng);
                // Some edges only a point long in one direction, one vertical.
                const double dx = k % 5 == 0 ? 0 : grid(rng) - ax;
                const double dy = grid(rng) - ay;
                edges.push_back({ax, ay, dx, dy, InverseSquaredLength(dx, dy)});
                near.Append(edges.back(), k, 0);
            }
            for (int trial = 0; trial < 50; ++trial) {
                const double px = point(rng), py = point(rng);
                std::vector<double> squared(n);
                double least = INFINITY;
                const double got = near.Measure(0, n, px, py, squared.data());
                for (std::uint32_t k = 0; k < n; ++k) {
                    const RingSet::Edge& e = edges[k];
                    const double d = DistanceSquaredToEdge(e.ax, e.ay, e.dx, e.dy, e.inverse, px, py);
                    ASSERT_EQ(squared[k], d) << (avx2 ? "AVX2" : "SSE2") << ", edge " << k << " of " << n;
                    least = std::min(least, d);
                }
                ASSERT_EQ(got, least);
                // With `enough` at the least, some value at or below it comes back;
                // just below it, the least itself.
                ASSERT_LE(near.Measure(0, n, px, py, squared.data(), least), least);
                ASSERT_EQ(near.Measure(0, n, px, py, squared.data(), std::nextafter(least, -1.0)), least);
            }
        }
    }
}

TEST(NearEdges, EachWidthCopiesTheKeptEntriesInOrder) {
    // A run of every length from none to a few groups and a tail, copied
    // with distances at, just above and below the limit (and NaN, never
    // kept): the copies are the run's kept entries, field for field, in
    // their order, whatever lanes of a group are kept, and the run itself
    // is left as it was.
    std::mt19937_64 rng(2701);
    std::vector<bool> widths = {false};
    if (__builtin_cpu_supports("avx2")) widths.push_back(true);
    const double within = 100;
    const double near[] = {within, std::nextafter(within, 0.0), std::nextafter(within, 1e9), 0, NAN, INFINITY};
    for (const bool avx2 : widths) {
        NearEdges edges(avx2);
        for (std::uint32_t n = 0; n <= 13; ++n) {
            for (int trial = 0; trial < 40; ++trial) {
                edges.Clear();
                // One entry before the run, so that it starts off a group's bounds.
                edges.Append({-1, -1, 1, 1, 0.5}, 99, 0);
                std::vector<double> squared(n);
                for (std::uint32_t k = 0; k < n; ++k) {
                    const double v = static_cast<double>(k);
                    edges.Append({v, v + 0.25, v + 0.5, v + 0.75, 1 / (v + 1)}, 1000 + k, 0);
                    squared[k] = near[rng() % std::size(near)];
                }
                edges.AppendCopies(1, 1 + n, squared.data(), within);
                std::uint32_t to = 1 + n;
                for (std::uint32_t k = 0; k < n; ++k) {
                    ASSERT_EQ(edges.Index(1 + k), 1000 + k);
                    if (!(squared[k] <= within)) continue;
                    ASSERT_LT(to, edges.Size());
                    ASSERT_EQ(edges.Index(to), 1000 + k)
                        << (avx2 ? "AVX2" : "scalar") << ", entry " << k << " of " << n;
                    ASSERT_EQ(edges.Squared(to), squared[k]);
                    // The copied edge measures as the original does.
                    double copied = 0;
                    double original = 0;
                    edges.Measure(to, to + 1, 3.5, -2, &copied);
                    edges.Measure(1 + k, 2 + k, 3.5, -2, &original);
                    ASSERT_EQ(copied, original);
                    ++to;
                }
                ASSERT_EQ(edges.Size(), to) << (avx2 ? "AVX2" : "scalar") << ", " << n << " entries";
            }
        }
    }
}

TEST(NearEdges, TheBoxsDistanceIsBoxNormsBitForBit) {
    // The same for the box's distance: the AVX2 lanes and the scalar loop
    // both give BoxNorm::EdgeSquared's value, axis-parallel edges and
    // edges along the box's diagonals (where its candidates divide by
    // nothing) among them.
    std::mt19937_64 rng(29);
    std::uniform_int_distribution<int> grid(-100000, 100000);
    std::uniform_real_distribution<double> point(-120000, 120000);
    std::vector<bool> widths = {false};
    if (__builtin_cpu_supports("avx2")) widths.push_back(true);
    for (const BoxNorm norm : {BoxNorm(3, 1), BoxNorm(1, 2.5)}) {
        for (const bool avx2 : widths) {
            NearEdges near(avx2);
            for (std::uint32_t n = 0; n <= 11; ++n) {
                near.Clear();
                std::vector<RingSet::Edge> edges;
                for (std::uint32_t k = 0; k < n; ++k) {
                    const double ax = grid(rng), ay = grid(rng);
                    double dx = k % 5 == 0 ? 0 : grid(rng) - ax;
                    double dy = k % 7 == 1 ? 0 : grid(rng) - ay;
                    if (k % 4 == 3) dy = (k % 8 == 3 ? 1 : -1) * dx * norm.H() / norm.W();  // a diagonal of the box
                    edges.push_back({ax, ay, dx, dy, InverseSquaredLength(dx, dy)});
                    near.Append(edges.back(), k, 0);
                }
                for (int trial = 0; trial < 50; ++trial) {
                    const double px = point(rng), py = point(rng);
                    std::vector<double> squared(n);
                    double least = INFINITY;
                    const double got = near.Measure(norm, 0, n, px, py, squared.data());
                    for (std::uint32_t k = 0; k < n; ++k) {
                        const double d = norm.EdgeSquared(edges[k], px, py);
                        ASSERT_EQ(squared[k], d) << (avx2 ? "AVX2" : "scalar") << ", edge " << k << " of " << n;
                        least = std::min(least, d);
                    }
                    ASSERT_EQ(got, least);
                    ASSERT_LE(near.Measure(norm, 0, n, px, py, squared.data(), least), least);
                    ASSERT_EQ(near.Measure(norm, 0, n, px, py, squared.data(), std::nextafter(least, -1.0)), least);
                }
            }
        }
    }
}

}  // namespace
}  // namespace kernmark
