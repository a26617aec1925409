/*
 * Each table entry gives rings and the pieces expected of them. The rings go into one RingSet, a
 * tree is built over it, and the pieces are found twice, by walking every edge and by the tree,
 * with the same checks after each. The ring set, the tree and the piece finder are reused from
 * case to case, so a result left over from an earlier case would show up as a failure. A second
 * test covers a ring that crosses itself.
 */
#include "geometry/RegionPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry/EdgeTree.h"
#include "geometry/EveryEdge.h"

namespace kernmark {
namespace {

using Ring = std::vector<std::pair<int, int>>;

// A square ring with its lower left corner at (x, y), either way round.
Ring Square(int x, int y, int side, bool clockwise = false) {
    // Runs counterclockwise and leaves the closing vertex out, as EndRing adds it.
    Ring r = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    // Swapping the second and fourth corners reverses the direction but keeps the first vertex, so
    // only the sign of the area changes.
    if (clockwise) std::swap(r[1], r[3]);
    return r;
}

// Rings are named by their place in the case's list, counted from 0.
struct Expected {
    int outer;
    // The outer ring's doubled area less its holes': a side of 10 with a hole of side 4 gives 200
    // - 32 = 168.
    long long twiceArea;
    std::vector<int> rings;  // the piece's rings, by MarkRings
};

// `placed` is what Find should return; false can still come with pieces, as where an islet is
// drawn twice beside an island.
struct PiecesCase {
    std::string name;
    std::vector<Ring> rings;
    bool placed;
    std::vector<Expected> pieces;  // largest first
};

// Ring numbers match list places only while every ring has at least two distinct vertices in a
// row, since EndRing drops a ring without an edge. The first vertex becomes the origin: for the
// equal squares that is (10, 0), so the second is stored from x = -10.
void Load(RingSet& set, const std::vector<Ring>& rings) {
    set.Clear();
    for (const Ring& ring : rings) {
        for (const auto& [x, y] : ring) set.AddVertex(x, y);
        set.EndRing();
    }
}

// In the case of four nested squares the doubled areas are 1800, 1352, 648 and 32. The island
// keeps 648 - 32 = 616 and the land around the lake 1800 - 1352 = 448, so the inner piece comes
// first.
TEST(RegionPieces, NestsHolesAndIslandsWhateverTheOrderAndOrientation) {
    // clang-format off
    const std::vector<PiecesCase> cases = {
        {"one square",                    {Square(0, 0, 10)}, true, {{0, 200, {0}}}},
        {"a square with a hole",          {Square(0, 0, 10), Square(2, 2, 4)}, true, {{0, 168, {0, 1}}}},
        {"the hole listed first, both clockwise",
                                          {Square(2, 2, 4, true), Square(0, 0, 10, true)}, true, {{1, 168, {0, 1}}}},
        {"two squares apart, the larger second",
                                          {Square(0, 0, 3), Square(10, 0, 5)}, true, {{1, 50, {1}}, {0, 18, {0}}}},
        {"an island in a lake",           {Square(0, 0, 20), Square(2, 2, 16), Square(6, 6, 4)}, true,
                                          {{0, 288, {0, 1}}, {2, 32, {2}}}},
        {"a pond on an island in a lake: the pond is the island's",
                                          {Square(0, 0, 30), Square(2, 2, 26), Square(6, 6, 18), Square(10, 10, 4)}, true,
                                          {{2, 616, {2, 3}}, {0, 448, {0, 1}}}},
        {"a hole touching its outer ring at a corner",
                                          {Square(0, 0, 10), {{0, 0}, {4, 2}, {2, 4}}}, true, {{0, 188, {0, 1}}}},
        {"four holes, each by a side: each told by the ray out through its own side",
                                          {Square(0, 0, 20), Square(16, 8, 2), Square(1, 8, 2), Square(8, 16, 2),
                                           Square(8, 1, 2)}, true, {{0, 768, {0, 1, 2, 3, 4}}}},
        {"a hole that crosses out of its outer ring: the piece's box takes it in",
                                          {Square(0, 0, 10), {{2, 2}, {12, 4}, {2, 6}}}, true, {{0, 160, {0, 1}}}},
        {"two holes, one piece",          {Square(0, 0, 10), Square(1, 1, 2), Square(6, 6, 2)}, true,
                                          {{0, 184, {0, 1, 2}}}},
        {"equal squares: the earlier first",
                                          {Square(10, 0, 4), Square(0, 0, 4)}, true, {{0, 32, {0}}, {1, 32, {1}}}},
        {"a ring lying wholly on another: neither is a piece",
                                          {Square(0, 0, 10), Square(0, 0, 10)}, false, {}},
        {"an islet drawn twice beside an island: the island is still a piece",
                                          {Square(0, 0, 10), Square(20, 0, 4), Square(20, 0, 4)}, false,
                                          {{0, 200, {0}}}},
        {"a lake drawn twice in an island, an islet in it: the lake cancels, the islet is the island's hole",
                                          {Square(0, 0, 20), Square(2, 2, 16), Square(2, 2, 16), Square(6, 6, 4)},
                                          false, {{0, 768, {0, 3}}}},
    };
    // clang-format on
    RingSet rings;
    EdgeTree tree;
    RegionPieces pieces;
    std::vector<char> flags;
    std::vector<RingSet::Box> boxes;
    for (const PiecesCase& c : cases) {
        Load(rings, c.rings);
        // Must follow Load, which has just replaced the rings the tree covers.
        tree.Build(rings);
        // The reference walk and the tree must agree; both are checked.
        for (int way = 0; way < 2; ++way) {
            const bool placed = way == 0 ? pieces.Find(EveryEdge(rings)) : pieces.Find(tree);
            ASSERT_EQ(placed, c.placed) << c.name;
            // Fatal, because the loop below indexes both lists by the same k.
            ASSERT_EQ(pieces.Pieces().size(), c.pieces.size()) << c.name;
            for (std::size_t k = 0; k < c.pieces.size(); ++k) {
                EXPECT_EQ(pieces.Pieces()[k].outer, c.pieces[k].outer) << c.name << ", piece " << k;
                EXPECT_EQ(static_cast<long long>(pieces.Pieces()[k].twiceArea), c.pieces[k].twiceArea)
                    << c.name << ", piece " << k;
                pieces.MarkRings(k, flags);
                // Collected in ascending ring order, so a case lists its rings that way even where
                // the outer ring has the higher number.
                std::vector<int> marked;
                for (std::size_t r = 0; r < flags.size(); ++r)
                    if (flags[r]) marked.push_back(static_cast<int>(r));
                EXPECT_EQ(marked, c.pieces[k].rings) << c.name << ", piece " << k;
                // Each piece's box is the box of the rings it marks.
                pieces.PieceBoxes(rings, boxes);
                // Reads the flags MarkRings has just set for piece k. The bounds are picked from
                // the rings' own boxes without arithmetic, so they can be compared exactly. Where
                // the hole crosses out of its ring, maxX is 12, not the outer ring's 10.
                const RingSet::Box expected = rings.PieceBounds(flags.data());
                EXPECT_EQ(boxes[k].minX, expected.minX) << c.name << ", piece " << k;
                EXPECT_EQ(boxes[k].minY, expected.minY) << c.name << ", piece " << k;
                EXPECT_EQ(boxes[k].maxX, expected.maxX) << c.name << ", piece " << k;
                EXPECT_EQ(boxes[k].maxY, expected.maxY) << c.name << ", piece " << k;
            }
        }
    }
}

TEST(RegionPieces, AFigureOfEightWhoseLoopsCancelHasNoPiece) {
    // One ring crossing itself: its two loops' signed areas cancel, so
    // there is no piece to label, and the search takes the region whole.
    RingSet rings;
    // The closed ring's cross products are 0, -100, 100 and 0, which sum to 0: one loop counts 50
    // and the other -50.
    Load(rings, {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
    RegionPieces pieces;
    // True although nothing is found: false is kept for a ring with area that could not be placed,
    // and this one has none.
    EXPECT_TRUE(pieces.Find(EveryEdge(rings)));
    EXPECT_TRUE(pieces.Pieces().empty());
}

}  // namespace
}  // namespace kernmark
