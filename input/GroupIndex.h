#pragma once
// Which features of a source make each group of --group-by: the groups in
// the order their values first appear, each with its value and its
// features in file order. Two ints a feature and one text a group, so a
// layer of millions of features is grouped without holding its shapes.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kernmark {

class GroupIndex {
public:
    // `field` is the name the table's last column takes (UTF-8).
    explicit GroupIndex(std::string field = {}) : field_(std::move(field)) {}

    // The next feature's value (UTF-8); none for a null, which is a group
    // of its own. Features must come in file order, from feature 0.
    void Add(const std::optional<std::string>& value);
    // Turns the values added into groups; nothing is added after.
    void Finish();

    const std::string& Field() const { return field_; }
    int GroupCount() const { return static_cast<int>(values_.size()); }
    int FeatureCount() const { return featureCount_; }
    // Group k's value; none for the group of nulls.
    const std::optional<std::string>& Value(int group) const { return values_[static_cast<std::size_t>(group)]; }
    // Group k's features, ascending: [begin, end) of the feature numbers.
    const int* FeaturesBegin(int group) const { return features_.data() + starts_[static_cast<std::size_t>(group)]; }
    const int* FeaturesEnd(int group) const { return features_.data() + starts_[static_cast<std::size_t>(group) + 1]; }

private:
    std::string field_;
    std::vector<std::optional<std::string>> values_;
    // While adding: each feature's group. After Finish, emptied.
    std::vector<int> groupOf_;
    std::unordered_map<std::string, int> groupOfValue_;
    int nullGroup_ = -1;
    int featureCount_ = 0;
    // After Finish: the features, group after group, and where each begins.
    std::vector<int> features_;
    std::vector<std::size_t> starts_;
};

}  // namespace kernmark
