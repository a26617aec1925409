/*
 * Writes text to the standard descriptors with plain system calls, unbuffered, so a failure is
 * known at once. Both public writers share WriteWhole: one raises its failure as a file error, the
 * other turns it into an exit status. PrepareProcessStreams has to run before the program opens
 * other files.
 */
#include "StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "ErrorText.h"
#include "FileError.h"

namespace kernmark {

namespace {

// The errno of the write that failed, 0 when all of `text` was written.
int WriteWhole(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Trying again after a write that took nothing could loop for ever.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

void WriteStandardOutputLine(const std::string& text) {
    if (WriteWhole(text + "\n") != 0) RaiseFileError(kStandardOutputErrorCode);
}

int PrintInformation(const std::string& program, const std::string& text) {
    const int error = WriteWhole(text);
    if (error == 0) return 0;
    // A closed output is held by a read-only /dev/null: "no standard output".
    const int code = error == EBADF ? kStandardOutputErrorCode : FileErrorCode(error);
    const std::string line = program + ": 標準出力に書き込めません: " + MessageForDisplay(FileErrorMessage(code)) +
                             "\n";
    // If standard error fails too, the exit status still tells.
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    return kInformationNotWrittenStatus;
}

void PrepareProcessStreams() {
    std::signal(SIGPIPE, SIG_IGN);
    // open returns the lowest free descriptor, so going upwards it normally lands on fd itself,
    // which must then stay open.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

}  // namespace kernmark
