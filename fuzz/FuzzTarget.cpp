// libFuzzer entry: every input becomes a shapefile in a private folder and
// goes through one conversion run (twice, to see that nothing carries over).
// Our own errors and the fatal input exit are ordinary outcomes; a crash, a
// sanitizer report, a leak, a hang or an unsound table is a finding.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "RunCheck.h"

namespace {

// The inputs' folder, made before the first input.
std::string Folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fatal input lines go to standard output; thousands of them per
    // second would only bury libFuzzer's own reports (which use stderr).
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    Folder = kernmark::fuzz::MakeFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = kernmark::fuzz::CheckInput(Folder, data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "kernmark fuzz finding: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
