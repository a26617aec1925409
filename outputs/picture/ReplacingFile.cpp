/*
 * Gathers what an image writer sends in a memory buffer, passes it to a temporary file in the
 * final file's directory, and renames that file into place at the end. Create() has to succeed
 * before the first write, and Commit() comes last. The first errno is kept in `failure_`, after
 * which writes and Commit() refuse. Unless the rename succeeded, the destructor removes the
 * temporary file.
 */
#include "ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "conversion/Leftovers.h"

namespace kernmark::picture {

namespace {

// A threshold, not a limit: a larger single write is appended whole and then flushed.
constexpr std::size_t kBufferSize = 64 * 1024;

// The temporary names of `finalName`: "FINAL.<pid>-<attempt>.tmp".
bool IsTemporaryName(const std::string& candidate, const std::string& finalName) {
    const std::string prefix = finalName + ".";
    const std::string suffix = ".tmp";
    // The length test comes first so that prefix and suffix cannot share a dot: "a.tmp" fits both
    // for the final name "a", but has no middle, and the length below would wrap around.
    if (candidate.size() <= prefix.size() + suffix.size() || candidate.rfind(prefix, 0) != 0 ||
        !candidate.ends_with(suffix))
        return false;
    const std::string middle = candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    // For "map.png", "map.png.1234-0.tmp" matches; "map.png.old.tmp" has no dash, and a second
    // dash fails the digit test.
    return dash != std::string::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporaryPath_.empty() && !committed_) ::unlink(temporaryPath_.c_str());
    // Last, so the file stays listed until it is gone.
    if (unfinished_ && ticket_ >= 0) unfinished_->Forget(ticket_);
}

bool ReplacingFile::Fail(int errnoValue) {
    if (failure_ == 0) failure_ = errnoValue;
    return false;
}

bool ReplacingFile::Create() {
    // A name of our own beside the final file, so the rename stays within
    // one file system; a leftover of a run that is gone is removed, one of
    // a run still writing is stepped around.
    const std::filesystem::path final(path_);
    const std::string finalName = final.filename().string();
    RemoveLeftovers(final.has_parent_path() ? final.parent_path().string() : ".",
                    [&finalName](const std::string& name) { return IsTemporaryName(name, finalName); });
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path_ + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        // Spans both open() and Remember(), so that no signal is handled while the file exists
        // unlisted.
        const SignalsHeldOff untilListed;
        // O_EXCL refuses a name already in use instead of truncating another run's file; EEXIST
        // then moves on to the next number.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporaryPath_ = name;
            HoldWhileWriting(fd_);
            if (unfinished_) ticket_ = unfinished_->Remember(temporaryPath_, -1);
            buffer_.reserve(kBufferSize);
            // Unbuffered, as `buffer_` already does that work and Commit() flushes only that.
            return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }
        if (errno != EEXIST) return Fail(errno);
    }
    return Fail(EEXIST);
}

qint64 ReplacingFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || failure_ != 0) return -1;
    buffer_.append(data, static_cast<std::size_t>(size));
    if (buffer_.size() >= kBufferSize && !Flush()) return -1;
    return size;
}

bool ReplacingFile::Flush() {
    std::size_t done = 0;
    // write() may take only part of the data, so `done` advances by what it took; a result of 0
    // sets no errno and is reported as EIO rather than retried forever.
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(errno);
        if (n == 0) return Fail(EIO);
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0 || failure_ != 0) return false;
    close();
    const bool flushed = Flush();
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close the same number again once it may
    // belong to another file.
    fd_ = -1;
    // Some file systems report a failed write only here, so this must precede the rename.
    if (::close(fd) != 0 && flushed) Fail(errno);
    if (failure_ != 0) return false;
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return Fail(errno);
    committed_ = true;
    return true;
}

}  // namespace kernmark::picture
