#pragma once
// The one place where errors that leave an event handler end up. Every
// handler of the window runs through RunHandler, so no exception ever
// travels through the toolkit's own code or its event loop.
//
// An error is shown in the error box, its message with the "." rule (and
// below it, on a line of its own, the shape a run stopped at), and the
// window goes on as before. FatalInputExit is shown the same way, with
// the line the run wrote to standard output: a program started from a
// desktop menu has its output in a log nobody reads, so ending the process
// there would look exactly like a good run. Running out of memory becomes an
// error box as well.

#include <QString>
#include <functional>
#include <optional>

namespace kernmark::ui {

using ErrorBox = std::function<void(const QString& text)>;

// Runs `handler`; returns false when an error left it (after reporting it).
bool RunHandler(const std::function<void()>& handler) noexcept;

// Runs `handler`; the text the error box would show when an error left it,
// for a caller that reports it its own way.
std::optional<QString> HandlerError(const std::function<void()>& handler) noexcept;

// Replaces the box, for tests; an empty function restores ShowErrorBox.
void SetErrorBox(ErrorBox box);

// Shown for std::bad_alloc.
inline constexpr const char* kOutOfMemoryMessage = "メモリが不足しています";

}  // namespace kernmark::ui
