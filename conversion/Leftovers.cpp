#include "Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace kernmark {

namespace {

struct FolderClose {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, FolderClose>;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The names in the folder open as `fd`, but . and ..
std::vector<std::string> NamesIn(int fd) {
    std::vector<std::string> names;
    const int copy = ::dup(fd);  // closedir closes what it was given
    Folder folder(copy >= 0 ? ::fdopendir(copy) : nullptr);
    if (!folder) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

void RemoveLeftover(const std::string& path, bool isFolder) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0);
    const Descriptor fd(::open(path.c_str(), flags));
    // Held: a run is still writing it.
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    if (!isFolder) {
        ::unlink(path.c_str());
        return;
    }
    for (const std::string& name : NamesIn(fd.get())) ::unlinkat(fd.get(), name.c_str(), 0);
    ::rmdir(path.c_str());
}

}  // namespace

void HoldWhileWriting(int fd) {
    // Where the file system has no locks, the leftover is only never
    // recognised; the output is written all the same.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

void RemoveLeftovers(const std::string& folder, const std::function<bool(const std::string&)>& isLeftover) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return;
    for (const std::string& name : NamesIn(fd.get())) {
        if (!isLeftover(name)) continue;
        struct stat st;
        if (::fstatat(fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid()) continue;
        if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) RemoveLeftover(folder + "/" + name, S_ISDIR(st.st_mode));
    }
}

}  // namespace kernmark
