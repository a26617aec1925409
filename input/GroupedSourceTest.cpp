#include "input/GroupedSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/RunError.h"

namespace kernmark {
namespace {

using Value = std::optional<std::string>;

TEST(GroupIndex, GroupsAreTheValuesInOrderOfFirstAppearance) {
    struct Case {
        const char* name;
        std::vector<Value> values;  // one per feature
        std::vector<Value> groups;
        std::vector<std::vector<int>> features;
    };
    // clang-format off
    const Case cases[] = {
        {"one feature a group", {"a", "b", "c"},          {"a", "b", "c"},         {{0}, {1}, {2}}},
        {"interleaved",         {"b", "a", "b", "a", "c"}, {"b", "a", "c"},         {{0, 2}, {1, 3}, {4}}},
        {"nulls are one group", {std::nullopt, "a", std::nullopt}, {std::nullopt, "a"}, {{0, 2}, {1}}},
        {"empty is not null",   {"", std::nullopt, ""},   {"", std::nullopt},      {{0, 2}, {1}}},
        {"bytes, not case",     {"A", "a", "A "},         {"A", "a", "A "},        {{0}, {1}, {2}}},
        {"no features",         {},                       {},                      {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupIndex index("code");
        for (const Value& v : c.values) index.Add(v);
        index.Finish();
        EXPECT_EQ(index.Field(), "code");
        EXPECT_EQ(index.FeatureCount(), static_cast<int>(c.values.size()));
        ASSERT_EQ(index.GroupCount(), static_cast<int>(c.groups.size()));
        for (int g = 0; g < index.GroupCount(); ++g) {
            EXPECT_EQ(index.Value(g), c.groups[g]) << g;
            EXPECT_EQ(std::vector<int>(index.FeaturesBegin(g), index.FeaturesEnd(g)), c.features[g]) << g;
        }
    }
}

// Features given as parts of doubles: feature k's x are 100 k + i, y its part.
class FeatureSource final : public ShapeSource {
public:
    struct Feature {
        std::vector<int> starts;
        int vertices;
        bool line = false;
    };
    explicit FeatureSource(std::vector<Feature> features) : features_(std::move(features)) {}
    int Count() const override { return static_cast<int>(features_.size()); }
    ShapeKind Kind() const override { return ShapeKind::Polygons; }
    SourceBounds Bounds() const override { return {-1, -2, 3, 4}; }
    bool Geographic() const override { return geographic; }
    HeldShape Read(int k) override {
        reads.push_back(k);
        if (k == unreadable) throw RunError("図形 " + std::to_string(k) + " を読み込めません");
        const Feature& f = features_[static_cast<std::size_t>(k)];
        x_.clear();
        for (int i = 0; i < f.vertices; ++i) x_.push_back(100.0 * k + i);
        ShapeView view;
        view.vertexCount = f.vertices;
        view.partCount = static_cast<int>(f.starts.size());
        view.partStarts = f.starts.empty() ? nullptr : f.starts.data();
        view.x = x_.data();
        view.y = x_.data();
        view.line = f.line;
        return HeldShape(view, 0, nullptr, nullptr);
    }
    void HoldSeveral(bool several) override { heldSeveral = several; }

    std::vector<int> reads;
    int unreadable = -1;
    bool geographic = false;
    bool heldSeveral = true;

private:
    std::vector<Feature> features_;
    std::vector<double> x_;
};

// A group is its features' parts one after another, each feature's parts
// as the part rule finds them, so no part of one runs into another's.
TEST(GroupedSource, AGroupIsItsFeaturesPartsInFileOrder) {
    // clang-format off
    std::vector<FeatureSource::Feature> features = {
        {{0, 4}, 8},        // 0: two parts            -> group "a"
        {{0}, 5},           // 1: one part             -> group "b"
        {{}, 0},            // 2: a null shape         -> group "a"
        {{0, 3, 1}, 6},     // 3: a start out of order -> group "a": its second part runs to the end
        {{0}, 4, true},     // 4: a line               -> group "b"
    };
    // clang-format on
    auto source = std::make_unique<FeatureSource>(features);
    FeatureSource* inner = source.get();
    GroupIndex index("code");
    for (const char* v : {"a", "b", "a", "a", "b"}) index.Add(std::string(v));
    index.Finish();
    GroupedSource grouped(std::move(source), std::move(index));
    EXPECT_FALSE(inner->heldSeveral);
    EXPECT_EQ(grouped.Count(), 2);
    EXPECT_EQ(grouped.Kind(), ShapeKind::Polygons);
    EXPECT_EQ(grouped.Bounds().maxY, 4);
    EXPECT_EQ(grouped.FirstFeature(1), 1);
    // Groups of longitude and latitude are measured on the ground as their features are.
    for (const bool geographic : {false, true}) {
        inner->geographic = geographic;
        EXPECT_EQ(grouped.Geographic(), geographic);
    }

    struct Expected {
        std::vector<int> starts;
        std::vector<double> x;
        bool line;
    };
    const Expected expected[] = {
        {{0, 4, 8, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 300, 301, 302, 303, 304, 305}, false},
        {{0, 5}, {100, 101, 102, 103, 104, 400, 401, 402, 403}, false},
    };
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        const HeldShape held = grouped.Read(g);
        const ShapeView& v = held.View();
        ASSERT_EQ(v.vertexCount, static_cast<int>(expected[g].x.size()));
        EXPECT_EQ(std::vector<int>(v.partStarts, v.partStarts + v.partCount), expected[g].starts);
        EXPECT_EQ(std::vector<double>(v.x, v.x + v.vertexCount), expected[g].x);
        EXPECT_EQ(std::vector<double>(v.y, v.y + v.vertexCount), expected[g].x);
        // A group of polygons and lines both is labelled as polygons.
        EXPECT_EQ(v.line, expected[g].line);
        EXPECT_GE(held.Bytes(), v.vertexCount * 2 * sizeof(double));
    }
    EXPECT_EQ(inner->reads, (std::vector<int>{0, 2, 3, 1, 4}));

    // A group of null shapes is a shape without vertices; one of lines only, a line.
    GroupIndex alone;
    for (const char* v : {"x", "y", "z", "x", "w"}) alone.Add(std::string(v));
    alone.Finish();
    GroupedSource each(std::make_unique<FeatureSource>(features), std::move(alone));
    const HeldShape nothing = each.Read(2);
    EXPECT_EQ(nothing.View().vertexCount, 0);
    EXPECT_EQ(nothing.View().partCount, 0);
    EXPECT_TRUE(each.Read(3).View().line);
}

TEST(GroupedSource, AnUnreadableFeatureStopsItsGroupWithTheSourcesError) {
    auto source = std::make_unique<FeatureSource>(std::vector<FeatureSource::Feature>{{{0}, 4}, {{0}, 4}, {{0}, 4}});
    source->unreadable = 2;
    GroupIndex index;
    for (const char* v : {"a", "b", "a"}) index.Add(std::string(v));
    index.Finish();
    GroupedSource grouped(std::move(source), std::move(index));
    EXPECT_EQ(grouped.Read(1).View().vertexCount, 4);
    try {
        grouped.Read(0);
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "図形 2 を読み込めません");
    }
}

}  // namespace
}  // namespace kernmark
