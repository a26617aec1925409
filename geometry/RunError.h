#pragma once
// Errors that stop a conversion run. Nothing inside the run catches them;
// the caller (window, command-line tool, test) shows what() to the user.

#include <stdexcept>
#include <string>

namespace kernmark {

class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The messages are the ones users of the original tool know; keep them verbatim.
inline constexpr const char* kRangeCheckMessage = "範囲チェックエラー";
inline constexpr const char* kIntegerOverflowMessage = "整数のオーバーフロー";
inline constexpr const char* kInvalidFloatOperationMessage = "不正な浮動小数点数演算命令";
inline constexpr const char* kFloatDivideByZeroMessage = "0 による浮動小数点数除算";
inline constexpr const char* kFloatOverflowMessage = "浮動小数点数のオーバーフロー";

[[noreturn]] inline void RaiseRangeError() { throw RunError(kRangeCheckMessage); }
[[noreturn]] inline void RaiseIntegerOverflow() { throw RunError(kIntegerOverflowMessage); }
[[noreturn]] inline void RaiseInvalidFloatOperation() { throw RunError(kInvalidFloatOperationMessage); }
[[noreturn]] inline void RaiseFloatDivideByZero() { throw RunError(kFloatDivideByZeroMessage); }
[[noreturn]] inline void RaiseFloatOverflow() { throw RunError(kFloatOverflowMessage); }

}  // namespace kernmark
