/*
 * Builds an output in a hidden folder beside its destination and renames the finished files
 * across. The constructor clears leftovers, then makes, opens and lists the folder; Store, or a
 * writer given a path from PathOf, fills it. MoveIntoPlace checks the targets and syncs the files
 * before its first rename, and the destructor deletes whatever was not moved, also when an
 * exception unwinds the caller.
 */
#include "StagingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "LayerError.h"
#include "conversion/Leftovers.h"

namespace kernmark::layer {

namespace {

void SyncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved first, as close may overwrite errno.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        RaiseFileError(path, error);
    }
    ::close(fd);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdtemp's name: ".NAME-" and six letters or digits.
bool IsStagingName(const std::string& candidate, const std::string& name) {
    const std::string prefix = "." + name + "-";
    // For "a.shp" the prefix ".a.shp-" has 7 characters, so only names of exactly 13 pass.
    if (candidate.size() != prefix.size() + 6 || candidate.rfind(prefix, 0) != 0) return false;
    return std::all_of(candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size()), candidate.end(),
                       [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

StagingFolder::StagingFolder(const std::string& folder, const std::string& name, UnfinishedFiles* unfinished)
    : folder_(folder), unfinished_(unfinished) {
    RemoveLeftovers(folder, [&name](const std::string& candidate) { return IsStagingName(candidate, name); });
    // Lives to the end of the constructor, spanning the gap in which the folder exists but is not
    // yet listed.
    const SignalsHeldOff untilListed;
    // mkdtemp replaces the six X's in place, so path_ can be set only after it succeeds.
    std::string pattern = folder + "/." + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) RaiseFileError(folder + "/" + name, errno);
    path_ = pattern;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The destructor does not run when a constructor throws, so the new folder is removed here.
    if (fd_ < 0) {
        const int error = errno;
        ::rmdir(path_.c_str());
        RaiseFileError(path_, error);
    }
    HoldWhileWriting(fd_);
    if (unfinished_) ticket_ = unfinished_->Remember(path_, fd_);
}

StagingFolder::~StagingFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    // Forgotten only after the removal, so the folder stays listed while any of it may exist.
    if (unfinished_ && ticket_ >= 0) unfinished_->Forget(ticket_);
    ::close(fd_);
}

void StagingFolder::Store(const std::string& fileName, std::string_view bytes) const {
    const std::string path = PathOf(fileName);
    // O_EXCL turns a second Store under the same name into an error instead of an overwrite.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) RaiseFileError(path, errno);
    // write may take only part of the bytes, so the loop goes on with the rest; empty input leaves
    // an empty file.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so EIO is reported.
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            RaiseFileError(path, error);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0) RaiseFileError(path, errno);
}

void StagingFolder::MoveIntoPlace(const std::vector<std::string>& fileNames,
                                  const std::vector<std::string>& staleNames) {
    std::vector<std::string> written;
    struct stat folder;
    // `folder` is filled only if stat succeeds; otherwise sticky is false and the check below
    // never reads it.
    const bool sticky = ::stat(folder_.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0;
    // In a shared folder (the sticky bit, as /tmp) another user's file may
    // be neither replaced nor removed but by the folder's owner or root: so
    // that no part of a set is moved before that shows.
    auto checkMayReplace = [&](const std::string& target, const struct stat& st) {
        if (sticky && ::geteuid() != 0 && st.st_uid != ::geteuid() && folder.st_uid != ::geteuid())
            RaiseFileError(target, EPERM);
    };
    for (const std::string& name : fileNames) {
        // A name with no regular file here is skipped and stays out of `written`, so it does not
        // shield a stale file of that name.
        if (!IsFile(PathOf(name))) continue;
        const std::string target = folder_ + "/" + name;
        struct stat st;
        // stat follows a link to a folder, while lstat below looks at the link itself, which is
        // what rename would replace.
        if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RaiseFileError(target, EISDIR);
        if (::lstat(target.c_str(), &st) == 0) checkMayReplace(target, st);
        SyncToDisk(PathOf(name));
        written.push_back(name);
    }
    for (const std::string& name : staleNames) {
        const std::string target = folder_ + "/" + name;
        struct stat st;
        if (std::find(written.begin(), written.end(), name) == written.end() && ::lstat(target.c_str(), &st) == 0)
            checkMayReplace(target, st);
    }
    for (const std::string& name : written) {
        const std::string target = folder_ + "/" + name;
        if (::rename(PathOf(name).c_str(), target.c_str()) != 0) RaiseFileError(target, errno);
    }
    for (const std::string& name : staleNames) {
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        const std::string target = folder_ + "/" + name;
        // A stale file that is already absent is no error.
        if (::unlink(target.c_str()) != 0 && errno != ENOENT) RaiseFileError(target, errno);
    }
}

}  // namespace kernmark::layer
