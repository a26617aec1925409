#pragma once
// The two fatal input checks report on standard output and end the process.
// A program started without a standard output cannot write that line; the
// failed write then stops the run like any file error (code 105).

#include <stdexcept>
#include <string>

namespace kernmark {

// Thrown after a fatal input line has been written: a command-line entry
// point ends the process with `status`; the window shows `line` instead, so
// a user whose standard output goes to a log still sees what went wrong.
class FatalInputExit : public std::exception {
public:
    explicit FatalInputExit(int status, std::string line = {}) : status_(status), line_(std::move(line)) {}
    int status() const { return status_; }
    // The line as written to standard output, without its line end.
    const std::string& line() const { return line_; }
    const char* what() const noexcept override { return "fatal input"; }

private:
    int status_;
    std::string line_;
};

// Writes text and a line end to file descriptor 1; failure is file error 105.
void WriteStandardOutputLine(const std::string& text);

// The status of a program whose --help or --version could not be written
// (EX_IOERR): the text was asked for and did not arrive, as coreutils hold.
inline constexpr int kInformationNotWrittenStatus = 74;

// For --help and --version: writes `text` to file descriptor 1 whole and
// returns the program's exit status: 0, or, when a write fails (a full
// disk, a closed output), kInformationNotWrittenStatus after one line on
// standard error, "PROGRAM: 標準出力に書き込めません: I/O エラー (N)".
int PrintInformation(const std::string& program, const std::string& text);

// For entry points: a closed descriptor 0, 1 or 2 is held by a read-only
// /dev/null, so a later open cannot land on it and receive our output, and
// writes to it still fail. SIGPIPE is ignored so a closed pipe is an error,
// not the end of the process.
void PrepareProcessStreams();

}  // namespace kernmark
