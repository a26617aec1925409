/*
 * Counts the calling thread's affinity mask; a failed query counts as one core.
 */
#include "AvailableCores.h"

#include <sched.h>

#include <algorithm>

namespace kernmark {

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace kernmark
