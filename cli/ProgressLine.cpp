/*
 * Turns counts of finished shapes into progress text on one stream, in the form fixed at
 * construction. Start resets the state of a file and must come before its updates, since elapsed
 * time and printed ticks are measured from there. Update then leads to Draw, held back by the
 * clock, or to Ticks, held back by the last tick printed.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <cmath>

namespace kernmark {

namespace {
constexpr double kQuietSeconds = 0.5;     // a file shorter than this shows nothing
constexpr double kRedrawSeconds = 0.1;    // at most ten lines a second
constexpr double kEstimateSeconds = 2.0;  // the time left, once the mean means something
}  // namespace

std::string TimeLeftText(double seconds) {
    // Rounding comes before the split into units, so 59.6 becomes 60 and reads as one minute, not
    // 60 seconds.
    const long s = std::lround(std::max(0.0, seconds));
    if (s < 60) return std::to_string(s) + " 秒";
    if (s < 3600) return std::to_string(s / 60) + " 分 " + std::to_string(s % 60) + " 秒";
    return std::to_string(s / 3600) + " 時間 " + std::to_string(s % 3600 / 60) + " 分";
}

double ProgressLine::Seconds() const {
    timespec now{};
    // The coarse clock costs a few nanoseconds a row; a tenth of a second
    // needs no finer one.
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // The nanosecond difference may be negative; from 1.9 s to 2.1 s it is 1 - 0.8 = 0.2.
    return static_cast<double>(now.tv_sec - start_.tv_sec) + static_cast<double>(now.tv_nsec - start_.tv_nsec) * 1e-9;
}

void ProgressLine::Start(const std::string& file, int total) {
    file_ = file;
    total_ = total;
    shown_ = false;
    lastDrawn_ = 0;
    // Below tick 0, so that Ticks(0) prints the leading "0".
    ticks_ = -1;
    if (form_ == Form::Terminal) ::clock_gettime(CLOCK_MONOTONIC_COARSE, &start_);
    if (form_ == Form::Gdal) Ticks(0);
}

void ProgressLine::Update(int done) {
    switch (form_) {
        case Form::None: return;
        case Form::Gdal:
            // Multiplied in 64 bits, as 40 * done can overflow an int; 260 of 1000 gives tick 10.
            if (total_ > 0) Ticks(static_cast<int>(40LL * done / total_));
            return;
        case Form::Terminal: {
            const double elapsed = Seconds();
            if (elapsed < kQuietSeconds || elapsed - lastDrawn_ < kRedrawSeconds) return;
            Draw(done, elapsed);
            return;
        }
    }
}

void ProgressLine::Draw(int done, double elapsed) {
    lastDrawn_ = elapsed;
    const int percent = total_ > 0 ? static_cast<int>(100LL * done / total_) : 100;
    std::string line = "\r" + file_ + ": " + std::to_string(percent) + "% (" + std::to_string(done) + "/" +
                       std::to_string(total_) + " 図形)";
    // Mean time per shape times the shapes left: 50 of 200 after 3 s leaves 9 s.
    if (elapsed >= kEstimateSeconds && done > 0) line += " 残り約 " + TimeLeftText(elapsed / done * (total_ - done));
    line += "\033[K";
    out_ << line << std::flush;
    shown_ = true;
}

void ProgressLine::Erase() {
    if (!shown_) return;
    out_ << "\r\033[K" << std::flush;
    shown_ = false;
}

void ProgressLine::Ticks(int ticks) {
    ticks = std::clamp(ticks, 0, 40);
    // Ticks only move forward; a repeated or lower count prints nothing.
    if (ticks <= ticks_) return;
    std::string text;
    while (ticks_ < ticks) {
        ++ticks_;
        text += ticks_ % 4 == 0 ? std::to_string(ticks_ / 4 * 10) : ".";
    }
    if (ticks_ == 40) text += " - done.\n";
    out_ << text << std::flush;
}

void ProgressLine::Interrupt() {
    if (form_ == Form::Terminal) {
        Erase();
        // Redrawn at the next row that may draw.
        lastDrawn_ = 0;
    }
}

void ProgressLine::Finish(bool complete) {
    switch (form_) {
        case Form::None: return;
        case Form::Terminal: Erase(); return;
        case Form::Gdal:
            if (complete)
                Ticks(40);
            else if (ticks_ >= 0 && ticks_ < 40)
                out_ << '\n' << std::flush;
            // Keeps later updates silent until the next Start.
            ticks_ = 40;
            return;
    }
}

}  // namespace kernmark
