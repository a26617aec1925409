#pragma once
// Every shape of a file on an image. The painter's work is most of a
// picture's cost, and one core does it shape by shape; a large file is so
// drawn in two halves at once, on two cores where there are two.

#include <QImage>

#include <cstdint>
#include <string>

#include "PictureFrame.h"
#include "PictureStyle.h"
#include "input/ShapeSource.h"

namespace kernmark::picture {

// Below this size of .shp a second thread, file handle and layer cost more
// than the half of the drawing they save.
inline constexpr std::uintmax_t kTwoHalvesBytes = 16 * 1024 * 1024;

// Draws every shape of `source` (the shapefile at `shapePath`) onto `image`,
// in the file's order as far as the picture shows; in two halves at once
// when the .shp has at least `twoHalvesBytes`. Returns the problem when a
// shape cannot be read, else "".
std::string DrawShapesOnImage(QImage& image, const std::string& shapePath, ShapeSource& source,
                              const PictureFrame& frame, const PictureStyle& style,
                              std::uintmax_t twoHalvesBytes = kTwoHalvesBytes);

}  // namespace kernmark::picture
