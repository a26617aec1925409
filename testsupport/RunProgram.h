#pragma once
// Runs a program of ours as a child process, as a script would.

#include <string>
#include <vector>

namespace kernmark::testing {

struct ProgramResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// Runs `program` with `args`; standard output and error are caught through
// files in `scratchFolder`, which are removed again. With `fileSizeLimit`,
// the program cannot make a file larger than that many bytes: a write past
// it fails (EFBIG), as on a full disk.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& scratchFolder, long fileSizeLimit = 0);

}  // namespace kernmark::testing
