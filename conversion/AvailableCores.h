#pragma once

namespace kernmark {

// The cores this process may run on (its affinity mask), at least 1: the
// threads a run places shapes on.
int AvailableCores();

}  // namespace kernmark
