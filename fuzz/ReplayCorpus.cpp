// Runs fuzz inputs (files, or every file in the folders named) through the
// same harness as the fuzz target, in an ordinary build. Meant for Valgrind:
// shapelib comes uninstrumented from the system, so AddressSanitizer only
// sees its allocations and its memcpy/fread calls, not its own loads and
// stores while it parses a record; Memcheck sees those too.
//
//   kernmark_fuzz_replay FILE_OR_FOLDER...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "RunCheck.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    const int null = ::open("/dev/null", O_WRONLY);  // the fatal input lines
    if (null >= 0) ::dup2(null, STDOUT_FILENO);

    kernmark::testing::ScratchDir dir;
    int failures = 0;
    for (const auto& path : inputs) {
        const std::string bytes = kernmark::testing::ReadFile(path.string());
        const std::string problem = kernmark::fuzz::CheckInput(
            dir.path(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
            ++failures;
        }
    }
    std::fprintf(stderr, "replayed %zu inputs, %d unsound\n", inputs.size(), failures);
    return failures == 0 ? 0 : 1;
}
