#pragma once
// The one place where errors that leave an event handler end up. Every
// handler of the window runs through RunHandler, so no exception ever
// travels through the toolkit's own code or its event loop.
//
// An error is shown in the error box, its message with the "." rule, and
// the window goes on as before. FatalInputExit (its line is already on
// standard output) ends the process at once with its status, skipping every
// close handler, so nothing more is saved. Running out of memory becomes an
// error box as well.

#include <QString>
#include <functional>

namespace kernmark::ui {

using ErrorBox = std::function<void(const QString& text)>;
using ProcessEnd = std::function<void(int status)>;

// Runs `handler`; returns false when an error left it (after reporting it).
bool RunHandler(const std::function<void()>& handler) noexcept;

// Flushes the C streams and ends the process with `status` at once.
[[noreturn]] void EndProcessNow(int status);

// Replace the box or the process end, for tests; an empty function
// restores the default (ShowErrorBox, EndProcessNow).
void SetErrorBox(ErrorBox box);
void SetProcessEnd(ProcessEnd end);

// Shown for std::bad_alloc.
inline constexpr const char* kOutOfMemoryMessage = "メモリが不足しています";

}  // namespace kernmark::ui
