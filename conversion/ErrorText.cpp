#include "ErrorText.h"

namespace kernmark {

std::string MessageForDisplay(const std::string& message) {
    if (message.empty()) return message;
    // Any byte of a multi-byte UTF-8 character is >= 0x80, so the last byte
    // decides the same way the last character does.
    const unsigned char last = static_cast<unsigned char>(message.back());
    return last > '.' ? message + "." : message;
}

}  // namespace kernmark
