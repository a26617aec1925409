#pragma once
// A window program started where no display can be opened (over ssh, from
// cron, with a stale DISPLAY) should say so in one line and end with status
// 1. Left alone, the toolkit prints several lines ending in advice to
// reinstall the program, and aborts.

#include <string>

namespace kernmark::ui {

// While one lives, the toolkit's messages are held back; a fatal one (the
// toolkit could not start) writes NoDisplayLine() to standard error and
// ends the process with status 1. When it ends, what was held back goes out
// as usual. One lives around the construction of the application object.
class TDisplayGuard {
public:
    TDisplayGuard();
    ~TDisplayGuard();
    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};

// "kernmark: ディスプレイを開けません (DISPLAY=:0)", or with
// "DISPLAY が設定されていません" when no display is named.
std::string NoDisplayLine(const char* display, const char* waylandDisplay);

}  // namespace kernmark::ui
