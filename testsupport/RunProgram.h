#pragma once
// Runs a program of ours as a child process, as a script or a desktop would.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kernmark::testing {

struct ProgramResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

struct ProgramOptions {
    // Where the program's standard output goes: caught; closed; a pipe
    // whose reader is gone, so that a write fails with EPIPE (or SIGPIPE);
    // or /dev/full, where a write fails as on a full disk (ENOSPC).
    enum class Output { Captured, Closed, BrokenPipe, Full } output = Output::Captured;
    // When above 0, the program cannot make a file larger than that many
    // bytes: a write past it fails (EFBIG), as on a full disk.
    long fileSizeLimit = 0;
    // Variables set (with a value) or removed (without one) for the child.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Called with the child's process id while it runs (to watch it, to
    // signal it); the result is taken when the child has ended.
    std::function<void(pid_t)> whileRunning;
};

// Runs `program` with `args`; what it writes is caught through files in
// `scratchFolder`, which are removed again.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& scratchFolder, const ProgramOptions& options = {});

// Runs `program` with `args` and, `delay` after a name in `folder` that
// `isAwaited` accepts first appears (a file the program writes before it is
// whole), sends it `signal`; the program runs on to its end if none does
// within a minute.
ProgramResult RunAndSignal(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                           const std::function<bool(const std::string&)>& isAwaited, int signal,
                           std::chrono::milliseconds delay = {});

}  // namespace kernmark::testing
