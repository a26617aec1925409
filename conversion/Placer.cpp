/*
 * Turns the placement and limits, known only at run time, into one of four placer types, with the
 * limits fixed as a template argument.
 */
#include "Placer.h"

#include "LabelPlacer.h"
#include "TablePlacer.h"

namespace kernmark {

std::unique_ptr<Placer> MakePlacer(Placement placement, RunLimits limits, bool polygons, double scaleFactor,
                                   bool ground, const BoxShapes& boxes) {
    const bool lifted = limits == RunLimits::Lifted;
    switch (placement) {
        case Placement::Label:
            if (lifted) return std::make_unique<LabelPlacer<LiftedLimits>>(polygons, scaleFactor, ground);
            return std::make_unique<LabelPlacer<FixedLimits>>(polygons, scaleFactor, ground);
        // The same placer types as for Label; only the added pointer to the caller's boxes tells
        // the two apart.
        case Placement::Box:
            if (lifted) return std::make_unique<LabelPlacer<LiftedLimits>>(polygons, scaleFactor, ground, &boxes);
            return std::make_unique<LabelPlacer<FixedLimits>>(polygons, scaleFactor, ground, &boxes);
        case Placement::Table: break;
    }
    // Reached for Table alone among the named placements; polygons, ground and boxes have no
    // effect here.
    if (lifted) return std::make_unique<TablePlacer<LiftedLimits>>(scaleFactor);
    return std::make_unique<TablePlacer<FixedLimits>>(scaleFactor);
}

}  // namespace kernmark
