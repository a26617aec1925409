/*
 * Counts the entries Linux lists in /proc/self/fd.
 */
#include "OpenDescriptors.h"

#include <dirent.h>

namespace kernmark::fuzz {

int OpenDescriptors() {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return -1;
    int n = 0;
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    // The listing includes the descriptor opendir itself holds.
    return n - 1;
}

}  // namespace kernmark::fuzz
