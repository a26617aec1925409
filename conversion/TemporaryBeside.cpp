#include "TemporaryBeside.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

namespace kernmark {

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string LinkTarget(const std::string& path) {
    std::filesystem::path p(path);
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on a chain of links
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.string();
}

bool IsTemporaryNameOf(const std::string& candidate, const std::string& finalName) {
    std::string prefix(1, '.');
    prefix.append(finalName).append(".");
    const std::string suffix = ".tmp";
    if (candidate.size() <= prefix.size() + suffix.size() || candidate.rfind(prefix, 0) != 0 ||
        !candidate.ends_with(suffix))
        return false;
    const std::string middle = candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    return dot != std::string::npos && AllDigits(middle.substr(0, dot)) && AllDigits(middle.substr(dot + 1));
}

int CreateTemporaryBeside(const std::string& target, const struct stat* existing, std::string& name) {
    const std::filesystem::path t(target);
    // A replacement is kept private until it has its final owner and mode.
    const mode_t createMode = existing ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Appended piece by piece: GCC 12 warns (-Wrestrict, a false alarm in
        // libstdc++'s string::replace) on "." + a string.
        std::string hidden(1, '.');
        hidden.append(t.filename().string()).append(".").append(std::to_string(::getpid()));
        hidden.append(".").append(std::to_string(attempt)).append(".tmp");
        name = (t.parent_path() / hidden).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (!existing) return fd;
        struct stat made;
        bool ok = ::fstat(fd, &made) == 0;
        if (ok && (made.st_uid != existing->st_uid || made.st_gid != existing->st_gid))
            ok = ::fchown(fd, existing->st_uid, existing->st_gid) == 0;
        // After the owner: a change of owner may clear the set-id bits.
        ok = ok && ::fchmod(fd, existing->st_mode & 07777) == 0;
        if (ok) return fd;
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = error;
        return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace kernmark
