/*
 * Holds back the toolkit's messages while a guard lives, and replays them in order to the earlier
 * handler when it ends. A fatal message instead writes one line to standard error and ends the
 * process. Guard and handler share one global pointer, so two guards must not overlap.
 */
#include "NoDisplay.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <string>
#include <vector>

namespace kernmark::ui {

namespace {

// The strings are copies, as the context's pointers may not outlast the handler call.
struct HeldMessage {
    QtMsgType type;
    QString text;
    std::string category;
    std::string file;
    int line;
    std::string function;
};

// Message handlers are plain functions, so what they hold lives here, only
// while a TDisplayGuard does.
struct HeldMessages {
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> messages;
};
HeldMessages* held = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string line = NoDisplayLine(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")) + "\n";
        // Unbuffered write and _exit run no exit handlers or destructors; messages held so far are
        // dropped.
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
        ::_exit(1);
    }
    held->messages.push_back({type, text, context.category ? context.category : "", context.file ? context.file : "",
                              context.line, context.function ? context.function : ""});
}

}  // namespace

// Null and empty both count as unset; ":0" with "wayland-0" gives "DISPLAY=:0,
// WAYLAND_DISPLAY=wayland-0".
std::string NoDisplayLine(const char* display, const char* waylandDisplay) {
    std::string where;
    if (display && *display) where = std::string("DISPLAY=") + display;
    if (waylandDisplay && *waylandDisplay)
        where += (where.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + waylandDisplay;
    if (where.empty()) where = "DISPLAY が設定されていません";
    return "kernmark: ディスプレイを開けません (" + where + ")";
}

TDisplayGuard::TDisplayGuard() {
    // Allocated before the handler is installed, which dereferences it.
    held = new HeldMessages;
    held->previous = qInstallMessageHandler(HoldMessage);
}

TDisplayGuard::~TDisplayGuard() {
    // Restored first, or the replay would append to the list being walked.
    qInstallMessageHandler(held->previous);
    for (HeldMessage& m : held->messages) {
        const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                         m.function.empty() ? nullptr : m.function.c_str(),
                                         m.category.empty() ? nullptr : m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    delete held;
    held = nullptr;
}

}  // namespace kernmark::ui
