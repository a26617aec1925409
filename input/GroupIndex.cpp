#include "GroupIndex.h"

namespace kernmark {

void GroupIndex::Add(const std::optional<std::string>& value) {
    int group;
    if (!value) {
        if (nullGroup_ < 0) {
            nullGroup_ = GroupCount();
            values_.emplace_back();
        }
        group = nullGroup_;
    } else {
        const auto [found, added] = groupOfValue_.try_emplace(*value, GroupCount());
        if (added) values_.push_back(*value);
        group = found->second;
    }
    groupOf_.push_back(group);
    ++featureCount_;
}

void GroupIndex::Finish() {
    // A counting sort: the features of each group stay in file order.
    starts_.assign(values_.size() + 1, 0);
    for (const int group : groupOf_) ++starts_[static_cast<std::size_t>(group) + 1];
    for (std::size_t g = 1; g < starts_.size(); ++g) starts_[g] += starts_[g - 1];
    features_.resize(groupOf_.size());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t feature = 0; feature < groupOf_.size(); ++feature)
        features_[next[static_cast<std::size_t>(groupOf_[feature])]++] = static_cast<int>(feature);
    // The values are needed no more as keys, only as the groups' own.
    std::vector<int>().swap(groupOf_);
    std::unordered_map<std::string, int>().swap(groupOfValue_);
}

}  // namespace kernmark
