#include "conversion/FeedShape.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/Finder.h"
#include "testsupport/ErrorOf.h"

namespace kernmark {
namespace {

// Everything feeding leaves behind: the part counter, the path, the box, or the error.
struct Fed {
    std::string error;
    int parts = 0;
    std::vector<std::int32_t> x, y;
    std::int32_t box[4] = {};
    bool operator==(const Fed&) const = default;
};

template <typename Limits>
Fed Capture(const Finder<Limits>& finder, int parts) {
    const typename Limits::List& list = finder.Points();
    Fed fed;
    fed.parts = parts;
    for (typename Limits::Count i = 1; i <= list.count; ++i) {
        fed.x.push_back(list.x[i]);
        fed.y.push_back(list.y[i]);
    }
    if (list.count > 0) {
        fed.box[0] = list.MinX;
        fed.box[1] = list.MinY;
        fed.box[2] = list.MaxX;
        fed.box[3] = list.MaxY;
    }
    return fed;
}

template <typename Limits, typename Feed>
Fed FeedAndCapture(const Finder<Limits>& finder, Feed feed) {
    int parts = 0;
    const std::string error = testing::ErrorOf([&] { parts = feed(); });
    if (error != "(no error)") {
        Fed failed;
        failed.error = error;
        return failed;
    }
    return Capture(finder, parts);
}

std::string Describe(const Fed& f) {
    std::string s = f.error + " parts " + std::to_string(f.parts) + ":";
    for (std::size_t i = 0; i < f.x.size() && i < 40; ++i)
        s += " " + std::to_string(f.x[i]) + "," + std::to_string(f.y[i]);
    return s;
}

struct ShapeCase {
    const char* name;
    std::vector<double> x, y;
    std::vector<int> starts;
    bool bulk;  // whether the shape can be fed in bulk
};

ShapeView View(ShapeCase& c) {
    ShapeView o;
    o.vertexCount = static_cast<int>(c.x.size());
    o.x = c.x.data();
    o.y = c.y.data();
    o.partCount = static_cast<int>(c.starts.size());
    o.partStarts = c.starts.empty() ? nullptr : c.starts.data();
    return o;
}

template <typename Limits>
void ExpectBulkFeedingIsTheVertexLoop(ShapeCase& c) {
    const ShapeView shape = View(c);
    PartRanges ranges;
    ranges.Find(shape);
    const double s = 10;
    Finder<Limits> finder;
    const Fed reference = FeedAndCapture(finder, [&] { return FeedShapeVertexByVertex(finder, shape, s); });

    finder.ClearPoints();
    finder.ReservePoints(std::int64_t{shape.vertexCount} + std::min(shape.partCount, shape.vertexCount) + 1);
    const bool bulk = FeedShapeInBulk(finder, shape, ranges, s);
    EXPECT_EQ(bulk, c.bulk) << c.name;
    if (bulk) {
        EXPECT_EQ(Capture(finder, ranges.Counter()), reference) << c.name << "\n" << Describe(reference);
    }

    const Fed fed = FeedAndCapture(finder, [&] { return FeedShape(finder, shape, ranges, s); });
    EXPECT_EQ(fed, reference) << c.name << "\nfed:  " << Describe(fed) << "\nwant: " << Describe(reference);
}

// Three closed rings of four vertices: A 0..3, B 4..7, C 8..11.
const std::vector<double> kRingsX = {0, 10, 10, 0, 2, 4, 4, 2, 6, 7, 7, 6};
const std::vector<double> kRingsY = {0, 0, 10, 0, 2, 2, 4, 2, 6, 6, 7, 6};
// B passes through its start at vertex 6 and ends elsewhere; C ends off its start.
const std::vector<double> kOpenX = {0, 10, 10, 0, 2, 4, 2, 4, 6, 7, 7, 6.5};
const std::vector<double> kOpenY = {0, 0, 10, 0, 2, 2, 2, 4, 6, 6, 7, 6};

std::vector<ShapeCase> Cases() {
    std::vector<ShapeCase> cases;
    const struct {
        const char* name;
        std::vector<int> starts;
    } layouts[] = {
        {"one part", {0}},
        {"no parts", {}},
        {"two parts", {0, 4}},
        {"three parts", {0, 4, 8}},
        {"a repeated start is never met", {0, 4, 4}},
        {"a start behind the last one met stops the rest", {0, 8, 4}},
        {"a negative start", {0, -1}},
        {"a start at the end of the shape", {0, 12}},
        {"a last part of one vertex", {0, 11}},
        {"a part of one vertex in the middle", {0, 3, 4}},
        {"a start at vertex 1", {0, 1}},
        {"the first start is never looked at", {4, 8}},
        {"vertex 0 met as a part start", {0, 0, 4}},
        {"vertex 0 met, then a start behind it", {0, 0, 0, 8}},
    };
    for (const auto& l : layouts) {
        cases.push_back({l.name, kRingsX, kRingsY, l.starts, true});
        cases.push_back({l.name, kOpenX, kOpenY, l.starts, true});
    }
    // The double product does not settle 0.35 * 10; the rest of the shape is as before.
    std::vector<double> tie = kRingsX;
    tie[5] = 0.35;
    cases.push_back({"a value only the extended product settles", tie, kRingsY, {0, 4, 8}, false});
    std::vector<double> nan = kRingsY;
    nan[9] = std::numeric_limits<double>::quiet_NaN();
    cases.push_back({"NaN in the last part", kRingsX, nan, {0, 4, 8}, false});
    std::vector<double> wide = kRingsX;
    wide[2] = 3e8;
    cases.push_back({"a vertex beyond the 32-bit grid", wide, kRingsY, {0, 4}, false});
    cases.push_back({"no vertices", {}, {}, {0, 0}, false});
    return cases;
}

TEST(FeedShape, InBulkGivesThePathOfTheVertexLoop) {
    for (ShapeCase& c : Cases()) {
        ExpectBulkFeedingIsTheVertexLoop<FixedLimits>(c);
        ExpectBulkFeedingIsTheVertexLoop<LiftedLimits>(c);
    }
}

// A closed ring of n vertices around the origin, 100 units across.
void AppendRing(int n, std::vector<double>& x, std::vector<double>& y) {
    const std::size_t first = x.size();
    for (int i = 0; i < n - 1; ++i) {
        const double a = 2 * 3.141592653589793 * i / (n - 1);
        x.push_back(std::round(1000 * std::cos(a)) / 10);
        y.push_back(std::round(1000 * std::sin(a)) / 10);
    }
    x.push_back(x[first]);
    y.push_back(y[first]);
}

TEST(FeedShape, NearTheFixedCapacityTheVertexLoopDecides) {
    // 7997 vertices in two closed parts need at most 7997 + 2 + 1 points: in
    // bulk. One more and the bound passes 8000: the vertex loop, which still
    // completes (7998 + 1 + 1 points). 8001 vertices in one part: the range
    // error at the 8001st point either way; lifted limits take all in bulk.
    const auto ring = AppendRing;
    for (const auto& [first, second, fixedBulk] :
         {std::tuple{3998, 3999, true}, std::tuple{3999, 3999, false}, std::tuple{8001, 0, false}}) {
        ShapeCase c{"near the capacity", {}, {}, {0}, fixedBulk};
        ring(first, c.x, c.y);
        if (second > 0) {
            c.starts.push_back(first);
            ring(second, c.x, c.y);
        }
        ExpectBulkFeedingIsTheVertexLoop<FixedLimits>(c);
        c.bulk = true;
        ExpectBulkFeedingIsTheVertexLoop<LiftedLimits>(c);
    }
}

// The lifted lists of a run's finder grow to the largest shape met, once:
// nothing per shape beyond it.
TEST(FeedShape, LiftedListGrowsToTheLargestShapeOnce) {
    Finder<LiftedLimits> finder;
    const std::int32_t* slots = nullptr;
    int largest = 0;
    for (const int vertices : {9000, 30001, 12000, 30001}) {
        largest = std::max(largest, vertices);
        ShapeCase c{"ring", {}, {}, {0}, true};
        AppendRing(vertices, c.x, c.y);
        const ShapeView shape = View(c);
        PartRanges ranges;
        ranges.Find(shape);
        FeedShape(finder, shape, ranges, 1e7);
        EXPECT_EQ(finder.Points().count, vertices);
        // Its vertices and the returns that stitching may add: one per part, one at the end.
        EXPECT_EQ(finder.Points().LastSlot(), largest + 2) << vertices;
        if (vertices == 30001 && !slots) slots = finder.Points().x.data();
    }
    EXPECT_EQ(finder.Points().x.data(), slots) << "the list was allocated again";
}

}  // namespace
}  // namespace kernmark
