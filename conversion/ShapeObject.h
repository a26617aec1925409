#pragma once
// One shape as shapelib reads it, released when it goes out of scope.

#include <shapefil.h>

#include <memory>
#include <string>

#include "geometry/RunError.h"

namespace kernmark {

struct ShapeDestroyer {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};
using Shape = std::unique_ptr<SHPObject, ShapeDestroyer>;

// Shape k of the file; a shape shapelib cannot read stops the run.
inline Shape ReadShape(SHPHandle shp, int k) {
    Shape shape(SHPReadObject(shp, k));
    if (!shape) throw RunError("図形 " + std::to_string(k) + " を読み込めません");
    return shape;
}

}  // namespace kernmark
