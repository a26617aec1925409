#pragma once
// Attribute tables written by our own test writer, encoded as fuzz inputs
// for the layer's reading: names in CP932, EUC-JP, CP1252 and UTF-8 with
// and without a .cpg or code page byte, a mix of two, every field type,
// fewer and more records than shapes, and .prj files that read and don't.

#include <vector>

#include "Seeds.h"

namespace kernmark::fuzz {

std::vector<Seed> MakeLayerSeeds();

}  // namespace kernmark::fuzz
