#pragma once
// The outputs find a shapefile's companions as the source does.

#include "input/SidecarFile.h"

namespace kernmark::outputs {

using kernmark::SidecarFile;

}  // namespace kernmark::outputs
