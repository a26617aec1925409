#include "HandlerErrors.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "MessageBoxes.h"
#include "conversion/ErrorText.h"
#include "conversion/StandardOutput.h"

namespace kernmark::ui {

namespace {

ErrorBox& CurrentErrorBox() {
    static ErrorBox box;
    return box;
}

}  // namespace

void SetErrorBox(ErrorBox box) { CurrentErrorBox() = std::move(box); }

std::optional<QString> HandlerError(const std::function<void()>& handler) noexcept {
    // The text is made after the catch block has ended, so the exception is
    // gone before a box runs a nested event loop.
    std::optional<std::string> message;
    try {
        handler();
        return std::nullopt;
    } catch (const FatalInputExit& e) {
        message = e.line();
    } catch (const std::bad_alloc&) {
        message = kOutOfMemoryMessage;
    } catch (const std::exception& e) {
        message = e.what();
    }
    return QString::fromStdString(MessageForDisplay(*message));
}

bool RunHandler(const std::function<void()>& handler) noexcept {
    const std::optional<QString> text = HandlerError(handler);
    if (!text) return true;
    if (CurrentErrorBox())
        CurrentErrorBox()(*text);
    else
        ShowErrorBox(*text);
    return false;
}

}  // namespace kernmark::ui
