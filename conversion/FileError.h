#pragma once
// File errors carry a message chosen by a numeric code, as users of the
// original tool saw them: a few well-known codes have their own text, any
// other reads "I/O エラー (code)".

#include <string>
#include <utility>

#include "geometry/RunError.h"

namespace kernmark {

inline constexpr int kStandardOutputErrorCode = 105;

std::string FileErrorMessage(int code);

// Maps errno onto the codes above (ENOENT -> 2, EACCES -> 5, ENOSPC -> 112,
// ...). An errno without a code of its own becomes kUnmappedErrnoBase +
// errno, so it always reads "I/O エラー (N)" and never borrows the text or
// the number of another error: the original codes and errno values overlap
// (5 is a refused access there but EIO here, 105 means "no standard output"
// there but ENOBUFS here).
inline constexpr int kUnmappedErrnoBase = 1000;
int FileErrorCode(int errnoValue);

[[noreturn]] void RaiseFileError(int code);
[[noreturn]] void RaiseFileErrorFromErrno(int errnoValue);

// A file the run could not create, with the message of RaiseFileError:
// the window shows the message as it always has, the command line says
// which file it was, since the file it was given is not the one refused.
class FileCreationError : public RunError {
public:
    FileCreationError(const std::string& message, std::string path) : RunError(message), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

[[noreturn]] void RaiseFileCreationErrorFromErrno(int errnoValue, const std::string& path);

}  // namespace kernmark
