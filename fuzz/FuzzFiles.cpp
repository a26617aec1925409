/*
 * Manages the files around fuzzing: a private folder for a process, seeds written out as a corpus,
 * and a corpus read back and passed to a check. WriteSeeds and ReplayInputs return a program's
 * exit status and print a summary; the caller supplies the check itself.
 */
#include "FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::fuzz {

namespace {

// Set once, before the first input, for the exit handler that removes it.
std::string fuzzFolder;

// The error_code form does not throw when removal fails; an exception leaving an exit handler
// would terminate the process.
void RemoveFuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzzFolder, ignored);
}

}  // namespace

std::string MakeFuzzFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so the pattern becomes
    // the folder's path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kernmark-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Set before the handler is registered, since an exit handler takes no argument.
    fuzzFolder = pattern;
    std::atexit(RemoveFuzzFolder);
    return pattern;
}

int WriteSeeds(const std::vector<Seed>& seeds, const std::string& folder) {
    std::filesystem::create_directories(folder);
    for (const Seed& seed : seeds) {
        std::ofstream f(folder + "/" + seed.name, std::ios::binary | std::ios::trunc);
        f.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        // Catches a failed open as well, because writing to an unopened stream sets the same error
        // state.
        if (!f) {
            std::fprintf(stderr, "cannot write seed %s\n", seed.name.c_str());
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), folder.c_str());
    return 0;
}

int ReplayInputs(const std::vector<std::string>& filesOrFolders, const InputCheck& check) {
    std::vector<std::filesystem::path> inputs;
    for (const std::string& name : filesOrFolders) {
        if (std::filesystem::is_directory(name)) {
            // Only files directly in the folder are taken; subfolders are not entered.
            for (const auto& entry : std::filesystem::directory_iterator(name))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.emplace_back(name);
        }
    }
    // The inputs share this folder, so a check must replace or remove what the one before it left.
    testing::ScratchDir dir;
    int failures = 0;
    for (const auto& path : inputs) {
        const std::string bytes = testing::ReadFile(path.string());
        const std::string problem = check(dir.path(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
            // Counting instead of stopping lets one replay list every unsound input.
            ++failures;
        }
    }
    std::fprintf(stderr, "replayed %zu inputs, %d unsound\n", inputs.size(), failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace kernmark::fuzz
