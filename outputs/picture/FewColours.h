#pragma once
// A picture of small shapes drawn on whole pixels has a few dozen colours;
// as a palette image its PNG is a fraction of the size and is written in a
// fraction of the time of a true-colour one, pixel for pixel the same.

#include <QImage>

namespace kernmark::picture {

// `image` with a palette of exactly its colours when it has at most 256,
// else `image` itself.
QImage WithPaletteWhenFewColours(const QImage& image);

}  // namespace kernmark::picture
