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

bool RunHandler(const std::function<void()>& handler) noexcept {
    // The box is shown after the catch block has ended, so the exception is
    // gone before a nested event loop runs.
    std::optional<std::string> message;
    try {
        handler();
        return true;
    } catch (const FatalInputExit& e) {
        message = e.line();
    } catch (const std::bad_alloc&) {
        message = kOutOfMemoryMessage;
    } catch (const std::exception& e) {
        message = e.what();
    }
    const QString text = QString::fromStdString(MessageForDisplay(*message));
    if (CurrentErrorBox())
        CurrentErrorBox()(text);
    else
        ShowErrorBox(text);
    return false;
}

}  // namespace kernmark::ui
