#pragma once

#include <string>

namespace kernmark {

// An error's message as the user sees it: "." is appended when the last
// character sorts after "." (every Japanese message), but not after ")" as
// in "I/O エラー (105)".
std::string MessageForDisplay(const std::string& message);

}  // namespace kernmark
