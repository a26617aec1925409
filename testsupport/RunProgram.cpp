/*
 * Starts a program in a forked child with its output, file size limit and environment arranged
 * beforehand, waits for it, and returns its status with what it wrote. RunAndSignal builds on
 * RunProgram through the whileRunning hook, which runs in the parent between the start and the
 * wait.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "ScratchDir.h"
#include "ShapeFileWriter.h"

namespace kernmark::testing {

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& scratchFolder, const ProgramOptions& options) {
    using Output = ProgramOptions::Output;
    const std::string outPath = scratchFolder + "/stdout.txt";
    const std::string errPath = scratchFolder + "/stderr.txt";
    int pipeFds[2] = {-1, -1};
    if (options.output == Output::BrokenPipe && ::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        if (options.output == Output::Captured) {
            ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        } else if (options.output == Output::Closed) {
            ::close(1);
        } else if (options.output == Output::Full) {
            ::dup2(::open("/dev/full", O_WRONLY), 1);
        } else {
            ::dup2(pipeFds[1], 1);
            ::close(pipeFds[0]);  // nobody reads
            ::close(pipeFds[1]);
        }
        // The limit and the ignored signal both survive execv, so they hold for the started
        // program, and the limit covers its captured output files as well.
        if (options.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // An entry without a value removes the variable, which differs from setting it to an empty
        // string.
        for (const auto& [name, value] : options.environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // The parent's read end must go too: while one is open, the child's writes would fill the pipe
    // instead of failing.
    if (pipeFds[0] >= 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    }
    // The child has not been waited for yet, so its pid cannot pass to another process while the
    // hook uses it, even if the program has already ended.
    if (options.whileRunning) options.whileRunning(pid);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ProgramResult result;
    // Follows the shell's convention: a program ended by signal 15 gives 143.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return result;
}

ProgramResult RunAndSignal(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                           const std::function<bool(const std::string&)>& isAwaited, int signal,
                           std::chrono::milliseconds delay) {
    // Output is captured in a folder of its own, so stdout.txt and stderr.txt do not turn up among
    // the names offered to isAwaited.
    ScratchDir capture;
    ProgramOptions options;
    options.whileRunning = [&](pid_t pid) {
        // If no awaited name appears within 60 seconds, no signal is sent and RunProgram goes on
        // to wait for the program to end by itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : Listing(folder)) {
                if (!isAwaited(name)) continue;
                // The delay counts from when the name is first seen, which can be about one
                // polling pause after it appeared.
                std::this_thread::sleep_for(delay);
                ::kill(pid, signal);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    return RunProgram(program, args, capture.path(), options);
}

}  // namespace kernmark::testing
