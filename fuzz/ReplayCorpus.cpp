// Runs fuzz inputs (files, or every file in the folders named) through the
// same harness as the fuzz target, in an ordinary build. Meant for Valgrind:
// shapelib comes uninstrumented from the system, so AddressSanitizer only
// sees its allocations and its memcpy/fread calls, not its own loads and
// stores while it parses a record; Memcheck sees those too.
//
//   kernmark_fuzz_replay FILE_OR_FOLDER...

#include <fcntl.h>
#include <unistd.h>

#include "FuzzFiles.h"
#include "RunCheck.h"

int main(int argc, char** argv) {
    const int null = ::open("/dev/null", O_WRONLY);  // the fatal input lines
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    return kernmark::fuzz::ReplayInputs({argv + 1, argv + argc}, kernmark::fuzz::CheckInput);
}
