#pragma once

#include <set>
#include <string>

namespace kernmark::testing {

// A private folder under $TMPDIR, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Every name in `folder`, hidden ones included.
std::set<std::string> Listing(const std::string& folder);

}  // namespace kernmark::testing
