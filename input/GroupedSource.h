#pragma once
// A source whose shape k is group k of a GroupIndex: the parts of its
// features, one after another, so the run, its placers and the picture
// take a group as they take a multi-part shape (polygons together under the
// even-odd rule, lines together). A group is read from the source beneath
// when it is asked for, so only one group's vertices are held at a time
// (per reader), beside the index.

#include <memory>

#include "GroupIndex.h"
#include "ShapeSource.h"

namespace kernmark {

class GroupedSource final : public ShapeSource {
public:
    // `index` must hold exactly the features of `features`, and be finished.
    GroupedSource(std::unique_ptr<ShapeSource> features, GroupIndex index);

    int Count() const override { return index_.GroupCount(); }
    ShapeKind Kind() const override { return features_->Kind(); }
    // The features' bounds, which are the groups' too.
    SourceBounds Bounds() const override { return features_->Bounds(); }
    bool Geographic() const override { return features_->Geographic(); }
    // A feature that cannot be read stops the run at its group, with the
    // source's own error, which names the feature.
    HeldShape Read(int k) override;
    // Each group is read into arrays of its own.
    void HoldSeveral(bool) override {}

    const GroupIndex& Index() const { return index_; }
    // The feature whose attributes stand for group k: its first.
    int FirstFeature(int group) const { return *index_.FeaturesBegin(group); }

private:
    std::unique_ptr<ShapeSource> features_;
    GroupIndex index_;
};

}  // namespace kernmark
