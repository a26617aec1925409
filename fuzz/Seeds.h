#pragma once
// Small shapefiles written by our own test helpers, encoded as fuzz inputs:
// every shape type (accepted or not), null shapes, several parts, Z and M,
// odd header bounds and truncated records, under both index modes.

#include <string>
#include <vector>

namespace kernmark::fuzz {

struct Seed {
    std::string name;
    std::string bytes;  // a fuzz input (see ShapeInput.h)
};

std::vector<Seed> MakeSeeds();

}  // namespace kernmark::fuzz
