#pragma once
// The shape a label's text takes when set, in em: each full-width
// character one em wide, each half-width one half an em (ASCII and the
// half-width katakana and forms), lines split at line breaks, one em a
// line. Set vertically (縦書き), the lines become columns from right to
// left: the box is as wide as the lines are many and as tall as the longest.

#include <optional>
#include <string_view>

#include "geometry/LabelFinder.h"

namespace kernmark {

// The box of `utf8` (text of a .dbf field, already in UTF-8); none for a
// text with no character to set (empty, spaces or line breaks only).
std::optional<LabelBox> TextBox(std::string_view utf8, bool vertical);

}  // namespace kernmark
