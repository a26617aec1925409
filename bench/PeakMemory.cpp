/*
 * Measures a job's peak memory by starting this same program again and reading one number from the
 * child's standard output through a pipe. MeasurePeakKb is the parent's half and RunPeakChild the
 * child's; they share the option, the job names and the exit status, by which the parent learns of
 * failure.
 */
#include "PeakMemory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "Workloads.h"
#include "conversion/AvailableCores.h"

extern char** environ;

namespace kernmark::bench {

namespace {

long OwnPeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // For a line such as "VmHWM:   12345 kB", strtol starts after the six characters of the label,
    // skips the blanks and stops before the unit, giving 12345.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

}  // namespace

int RunPeakChild(const std::string& job, const std::string& shpPath) {
    if (job == "open")
        OpenAndClose(shpPath);
    else if (job == "read")
        ReadEveryShape(shpPath);
    else if (job == "convert")
        ConvertQuietly(shpPath);
    else if (job == "label")
        ConvertQuietly(shpPath, Placement::Label);
    else if (job == "label-all-cores")
        ConvertQuietly(shpPath, Placement::Label, RunLimits::Fixed, AvailableCores());
    else if (job != "idle")
        return 64;
    // Read after the job, so the mark covers it. An unknown job has already left with 64, which
    // the parent turns into an exception.
    std::printf("%ld\n", OwnPeakKb());
    return 0;
}

long MeasurePeakKb(const std::string& job, const std::string& shpPath) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    const std::string self = "/proc/self/exe";
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(kPeakChildOption),
                    const_cast<char*>(job.c_str()), const_cast<char*>(shpPath.c_str()), nullptr};
    pid_t pid;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("cannot start the measuring child");
    }

    // The read ends only when every write end is closed: the parent has closed its own above, and
    // the child's goes when it exits.
    std::string out;
    char buf[64];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty())
        throw std::runtime_error("the measuring child for '" + job + "' failed");
    return std::strtol(out.c_str(), nullptr, 10);
}

}  // namespace kernmark::bench
