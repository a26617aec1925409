#include "GroupedSource.h"

#include <vector>

#include "ShapeParts.h"

namespace kernmark {

namespace {

struct GroupArrays {
    std::vector<double> x, y;
    std::vector<int> starts;
};

void Release(void* arrays) { delete static_cast<GroupArrays*>(arrays); }

}  // namespace

GroupedSource::GroupedSource(std::unique_ptr<ShapeSource> features, GroupIndex index)
    : features_(std::move(features)), index_(std::move(index)) {
    // Each feature is copied out before the next is read.
    features_->HoldSeveral(false);
}

HeldShape GroupedSource::Read(int k) {
    auto arrays = std::make_unique<GroupArrays>();
    PartRanges parts;
    bool lines = false, polygons = false;
    for (const int* feature = index_.FeaturesBegin(k); feature != index_.FeaturesEnd(k); ++feature) {
        const HeldShape held = features_->Read(*feature);
        const ShapeView& view = held.View();
        if (view.vertexCount <= 0) continue;  // a null shape adds nothing
        (view.line ? lines : polygons) = true;
        // Each feature's parts by the one part rule, so that a start out of
        // order in one feature cannot join its parts to another's.
        parts.Find(view);
        for (const auto& [begin, end] : parts.Ranges()) {
            arrays->starts.push_back(static_cast<int>(arrays->x.size()));
            arrays->x.insert(arrays->x.end(), view.x + begin, view.x + end);
            arrays->y.insert(arrays->y.end(), view.y + begin, view.y + end);
        }
    }
    ShapeView view;
    view.vertexCount = static_cast<int>(arrays->x.size());
    view.partCount = static_cast<int>(arrays->starts.size());
    view.partStarts = arrays->starts.empty() ? nullptr : arrays->starts.data();
    view.x = arrays->x.empty() ? nullptr : arrays->x.data();
    view.y = arrays->y.empty() ? nullptr : arrays->y.data();
    // In a source of polygons and lines both, a group of lines only is labelled as a line.
    view.line = lines && !polygons;
    const std::size_t bytes = arrays->x.size() * 2 * sizeof(double) + arrays->starts.size() * sizeof(int);
    return HeldShape(view, bytes, arrays.release(), Release);
}

}  // namespace kernmark
