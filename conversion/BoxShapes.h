#pragma once
// The label's shape of each row under the box placement: one shape for
// every row (kernmark-cli --box-aspect, 3:1 unless given), or each row's
// own, from its text (--box-text; see TextBox.h), where a row without text
// has none and gets no point.

#include <optional>
#include <vector>

#include "geometry/LabelFinder.h"

namespace kernmark {

class BoxShapes {
public:
    // 3:1 for every row: a short name or number set in one line.
    BoxShapes() = default;
    explicit BoxShapes(LabelBox every) : every_(every) {}
    explicit BoxShapes(std::vector<std::optional<LabelBox>> perRow) : perRow_(std::move(perRow)), byRow_(true) {}

    // Row k's shape; none for a row without one.
    std::optional<LabelBox> For(int k) const {
        if (!byRow_) return every_;
        if (k < 0 || static_cast<std::size_t>(k) >= perRow_.size()) return std::nullopt;
        return perRow_[static_cast<std::size_t>(k)];
    }

private:
    LabelBox every_{3, 1};
    std::vector<std::optional<LabelBox>> perRow_;
    bool byRow_ = false;
};

}  // namespace kernmark
