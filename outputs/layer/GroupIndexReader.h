#pragma once
// The index of --group-by's groups, from one pass over the values of the
// field: a shapefile's .dbf read as the layer reads it (SourceTable, in the
// encoding decided for the whole table), any other source through GDAL,
// which gives its text as UTF-8. Only the field is read, no geometry.

#include "input/GroupModule.h"

namespace kernmark::layer {

GroupIndexing IndexGroups(const GroupRequest& request);

}  // namespace kernmark::layer
