#pragma once
// A word of progress on standard error while a file runs. On a terminal:
// once the file has run half a second, one line rewritten in place at most
// ten times a second (the file, the percentage, the shapes done of all, and
// after two seconds the time left), erased again at the file's end, so the
// terminal afterwards shows what it would have shown without it. With
// --progress, whatever standard error is: GDAL's own form
// ("0...10...20...30...40...50...60...70...80...90...100 - done."), which
// QGIS and other wrappers read. Otherwise nothing.

#include <ctime>
#include <ostream>
#include <string>

namespace kernmark {

class ProgressLine {
public:
    enum class Form { None, Terminal, Gdal };

    ProgressLine(Form form, std::ostream& out) : form_(form), out_(out) {}

    // A file starts: `total` shapes to go.
    void Start(const std::string& file, int total);
    // `done` of the file's shapes are in its table.
    void Update(int done);
    // Before a line of the program's own: the progress line goes first.
    void Interrupt();
    // The file's end: `complete` when every row is written.
    void Finish(bool complete);

private:
    double Seconds() const;
    void Draw(int done, double elapsed);
    void Erase();
    void Ticks(int ticks);

    Form form_;
    std::ostream& out_;
    std::string file_;
    int total_ = 0;
    timespec start_{};
    double lastDrawn_ = 0;
    bool shown_ = false;  // a terminal line is on the screen
    int ticks_ = -1;      // GDAL's form: the last of its 40 ticks printed
};

// The time left, in words: "42 秒", "3 分 5 秒", "2 時間 7 分".
std::string TimeLeftText(double seconds);

}  // namespace kernmark
