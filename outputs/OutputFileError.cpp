#include "OutputFileError.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "conversion/FileError.h"

namespace kernmark::outputs {

namespace {

// Less room than this is a full disk: a write that failed for want of a
// block leaves a partial one free.
constexpr unsigned long long kLeastRoom = 64 * 1024;

}  // namespace

std::string OutputFileErrorMessage(int errnoValue) {
    if (errnoValue == ENOSPC || errnoValue == EDQUOT) return "ディスクがいっぱいです";
    return FileErrorMessage(FileErrorCode(errnoValue));
}

bool DiskIsFull(const std::string& path) {
    struct statvfs st;
    if (::statvfs(path.c_str(), &st) != 0) return false;
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < kLeastRoom;
}

}  // namespace kernmark::outputs
