/*
 * Mounts a size-limited tmpfs over a folder and resizes it in place; both resizing and unmounting
 * go ahead only while unavailable_ is empty.
 */
#include "SmallDisk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kernmark::testing {

namespace {

bool Mount(const std::string& folder, std::size_t bytes, unsigned long flags) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

}  // namespace

SmallDisk::SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder) {
    if (::geteuid() != 0)
        unavailable_ = "a tmpfs needs root to mount";
    else if (!Mount(folder_, bytes, 0))
        unavailable_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH lets the unmount succeed even with files still open there, where a plain one
    // fails with EBUSY.
    if (unavailable_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
}

std::size_t SmallDisk::used() const {
    struct statvfs st;
    if (::statvfs(folder_.c_str(), &st) != 0) return 0;
    // f_blocks counts in units of f_frsize: 10 blocks, 7 free, at 4096 give 12288.
    return static_cast<std::size_t>(st.f_blocks - st.f_bfree) * st.f_frsize;
}

void SmallDisk::LeaveRoom(std::size_t room) {
    // The size option is the total, not the free space: 12288 used plus 4096 room remounts at
    // 16384, keeping the files.
    if (unavailable_.empty() && !Mount(folder_, used() + room, MS_REMOUNT))
        unavailable_ = std::string("cannot resize the tmpfs: ") + std::strerror(errno);
}

}  // namespace kernmark::testing
