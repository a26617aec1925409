#pragma once
// The table's point: the middle of the widest inside stretch on the first
// of thirteen scan lines that finds one (see InsidePoint.h).

#include <memory>

#include "Placer.h"
#include "geometry/Finder.h"
#include "input/ShapeParts.h"

namespace kernmark {

template <typename Limits>
class TablePlacer final : public Placer {
public:
    explicit TablePlacer(double scaleFactor);
    ShapeRow Place(const ShapeView& shape, int k) override;

private:
    double scaleFactor_;
    // The finder's lists serve every shape of the run (68 kB under the fixed
    // limits, so not on the stack; the lifted ones grow to the largest
    // shape and stay). A new placer starts from a clean slate, so a shape
    // without a point reads the same whichever run came before it.
    std::unique_ptr<Finder<Limits>> finder_;
    PartRanges parts_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};

}  // namespace kernmark
