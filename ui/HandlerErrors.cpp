#include "HandlerErrors.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "MessageBoxes.h"
#include "conversion/ErrorText.h"
#include "conversion/StandardOutput.h"
#include "geometry/RunError.h"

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
    int shape = -1;
    try {
        handler();
        return std::nullopt;
    } catch (const RunError& e) {
        message = e.what();
        shape = e.ShapeNumber();
    } catch (const FatalInputExit& e) {
        message = e.line();
    } catch (const std::bad_alloc&) {
        message = kOutOfMemoryMessage;
    } catch (const std::exception& e) {
        message = e.what();
    }
    // The shape on a line of its own, so that the message reads as users
    // have always known it.
    const std::string where = shape >= 0 ? "\n図形 " + std::to_string(shape) : "";
    return QString::fromStdString(MessageForDisplay(*message) + where);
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
