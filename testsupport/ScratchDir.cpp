/*
 * Gives a test a fresh folder that lives as long as its ScratchDir object, and lists the names in
 * a folder.
 */
#include "ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kernmark::testing {

ScratchDir::ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so the string holds the
    // real path only after the call.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kernmark-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Tests may leave read-only folders behind; make them removable first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        if (entry.is_directory(ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    // Goes one level deep; the set sorts the names, so the order in the directory does not matter.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace kernmark::testing
