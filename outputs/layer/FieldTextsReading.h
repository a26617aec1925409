#pragma once
// --box-text's texts, read through the layer's own SourceTable, so that the
// box's text is the text the layer writes.

#include "outputs/FieldTexts.h"

namespace kernmark::layer {

outputs::FieldTexts ReadFieldTexts(const std::string& shapePath, const std::string& field, const std::string& encoding);

}  // namespace kernmark::layer
