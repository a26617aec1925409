#pragma once
// What the fuzz programs share: the folder each input's files go to, the
// seeds written to a folder, and a corpus replayed outside libFuzzer (for
// Valgrind, which also sees inside the uninstrumented system libraries).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Seeds.h"

namespace kernmark::fuzz {

// What is wrong with one input, or "".
using InputCheck = std::function<std::string(const std::string& folder, const std::uint8_t*, std::size_t)>;

// A private folder for the inputs' files, removed when the process exits.
std::string MakeFuzzFolder();

// Writes one file per seed into `folder`; the program's status.
int WriteSeeds(const std::vector<Seed>& seeds, const std::string& folder);

// Checks every file named, and every file in the folders named; the
// program's status (0 when every input is sound).
int ReplayInputs(const std::vector<std::string>& filesOrFolders, const InputCheck& check);

}  // namespace kernmark::fuzz
