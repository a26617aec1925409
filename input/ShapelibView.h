#pragma once
// A shapelib object seen as a shape view: the view points into the
// object's own arrays, so nothing is copied.

#include <shapefil.h>

#include "ShapeView.h"

namespace kernmark {

inline ShapeView ViewOf(const SHPObject& shape) {
    return ShapeView{shape.nVertices, shape.nParts, shape.panPartStart, shape.padfX, shape.padfY};
}

}  // namespace kernmark
