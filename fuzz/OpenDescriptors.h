#pragma once

namespace kernmark::fuzz {

// Descriptors open in this process, not counting the one that lists them;
// -1 when they cannot be listed. A run that leaves one open is a finding.
int OpenDescriptors();

}  // namespace kernmark::fuzz
