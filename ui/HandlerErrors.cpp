#include "HandlerErrors.h"

#include <unistd.h>

#include <cstdio>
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

ProcessEnd& CurrentProcessEnd() {
    static ProcessEnd end;
    return end;
}

}  // namespace

void EndProcessNow(int status) {
    std::fflush(nullptr);
    ::_exit(status);
}

void SetErrorBox(ErrorBox box) { CurrentErrorBox() = std::move(box); }

void SetProcessEnd(ProcessEnd end) { CurrentProcessEnd() = std::move(end); }

bool RunHandler(const std::function<void()>& handler) noexcept {
    // The box is shown after the catch block has ended, so the exception is
    // gone before a nested event loop runs.
    std::optional<std::string> message;
    try {
        handler();
        return true;
    } catch (const FatalInputExit& e) {
        const int status = e.status();
        if (CurrentProcessEnd())
            CurrentProcessEnd()(status);
        else
            EndProcessNow(status);
        return false;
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
