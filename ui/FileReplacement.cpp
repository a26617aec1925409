#include "FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kernmark::ui {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A settings file kept elsewhere and linked into the configuration folder
// stays linked: the new file replaces the link's last target, not the link,
// even when that target does not exist yet.
std::string ReplacedFile(const std::string& path) {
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

// Creates a temporary file beside `target` that the rename can make the
// target without changing who may do what with it: the target's owner,
// group and mode, or those a new file gets. Returns its descriptor and name,
// or -1 when that cannot be done.
int CreateTemporaryBeside(const std::string& target, const struct stat* existing, std::string& name) {
    const std::filesystem::path t(target);
    // A new file gets what the umask leaves of 0666; a replacement is kept
    // private until it has its final owner and mode.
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
        ::close(fd);
        ::unlink(name.c_str());
        return -1;
    }
    return -1;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& bytes) {
    const std::string target = ReplacedFile(path);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return false;

    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // The rename needs only the folder's permission; the file's own must
    // still be asked, or a file the user may not write would be replaced.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;

    std::string temporary;
    const int fd = CreateTemporaryBeside(target, exists ? &existing : nullptr, temporary);
    if (fd < 0) return false;
    // The data must be on disk before the rename makes it the file, or a
    // crash right after could leave an empty file behind.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace kernmark::ui
