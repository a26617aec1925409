#pragma once
// File errors carry a message chosen by a numeric code, as users of the
// original tool saw them: a few well-known codes have their own text, any
// other reads "I/O エラー (code)".

#include <string>

namespace kernmark {

inline constexpr int kStandardOutputErrorCode = 105;

std::string FileErrorMessage(int code);

// Maps errno onto the codes above (ENOENT -> 2, EACCES -> 5, ENOSPC -> 112, ...).
int FileErrorCode(int errnoValue);

[[noreturn]] void RaiseFileError(int code);
[[noreturn]] void RaiseFileErrorFromErrno(int errnoValue);

}  // namespace kernmark
