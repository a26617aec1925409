#pragma once
// Errors that stop a conversion run. Nothing inside the run catches them;
// the caller (window, command-line tool, test) shows what() to the user.

#include <stdexcept>
#include <string>

namespace kernmark {

class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // An error met while a shape was placed, so that the user learns where
    // the run stopped: the message stays the one users know, the shape is
    // said beside it.
    RunError(const std::string& message, int shapeNumber) : std::runtime_error(message), shape_(shapeNumber) {}

    // The shape the run stopped at, -1 where the error names none.
    int ShapeNumber() const { return shape_; }

private:
    int shape_ = -1;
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
