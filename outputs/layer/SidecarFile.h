#pragma once
// The files that travel with a .shp (.dbf, .prj, ...) share its name, with
// their extension in lower or upper case, as shapelib looks for them.

#include <string>

namespace kernmark::layer {

// The existing file beside `shapePath` with extension `extension` (lower
// case, without the dot) or its upper-case form; "" when there is neither.
std::string SidecarFile(const std::string& shapePath, const std::string& extension);

}  // namespace kernmark::layer
