/*
 * Starts programs as child processes, measures each from its start until it is reaped, and reduces
 * repeated runs to medians. RunInPairs builds its two series from RunProcess, and
 * CompareWholeProcesses prints the figures drawn from them. A child that cannot start or that
 * fails throws out of the whole series, so no medians come from a partial one.
 */
#include "WholeProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "Timing.h"

// POSIX leaves this declaration to the program. RunProcess passes it on, so a child sees the
// bench's own environment.
extern char** environ;

namespace kernmark::bench {

namespace {

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

ProcessSample RunProcess(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which stay alive through the spawn, and the null
    // entry ends the list. posix_spawn does not search PATH, so args[0] has to be a path to the
    // program.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto wall0 = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would add up all those
    // reaped so far. A wait interrupted by a signal is taken up again.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto wall1 = std::chrono::steady_clock::now();
    // A child ended by a signal has no exit status, so WIFEXITED is tested first and such an end
    // counts as a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
    return {std::chrono::duration<double>(wall1 - wall0).count(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

PairedRuns RunInPairs(const std::vector<std::string>& first, const std::vector<std::string>& second, int pairs) {
    PairedRuns runs;
    for (int i = 0; i < pairs; ++i) {
        // Three pairs run as first, second, second, first, first, second. Whichever goes first,
        // index i of both lists belongs to the same pair, which the paired ratios rely on.
        if (i % 2 == 0) {
            runs.first.push_back(RunProcess(first));
            runs.second.push_back(RunProcess(second));
        } else {
            runs.second.push_back(RunProcess(second));
            runs.first.push_back(RunProcess(first));
        }
    }
    return runs;
}

void CompareWholeProcesses(const std::string& shpPath, int pairs, double goal) {
    std::printf(
        "\nWhole processes: kernmark-cli FILE.shp (3 decimals, table written) against\n"
        "kernmark-read-loop FILE.shp (SHPOpen, SHPReadObject + SHPDestroyObject, SHPClose),\n"
        "%d pairs, each pair in alternating order\n",
        pairs);
    const std::vector<std::string> cli = {KERNMARK_CLI, shpPath};
    const std::vector<std::string> loop = {KERNMARK_READ_LOOP, shpPath};
    RunProcess(cli);  // unmeasured: both programs and the file in the page cache
    RunProcess(loop);
    const PairedRuns runs = RunInPairs(cli, loop, pairs);
    std::vector<double> cliWall, cliCpu, loopWall, loopCpu, pairRatio;
    for (int i = 0; i < pairs; ++i) {
        const ProcessSample& c = runs.first[i];
        const ProcessSample& l = runs.second[i];
        cliWall.push_back(c.wall);
        cliCpu.push_back(c.cpu);
        loopWall.push_back(l.wall);
        loopCpu.push_back(l.cpu);
        // Dividing within a pair lets a slow spell that hits both runs cancel out. The result can
        // differ from the ratio of medians: walls of 2, 3, 4 against 1, 3, 2 give paired ratios 2,
        // 1, 2 with median 2, but medians 3 and 2 with ratio 1.5. The goal is held against the
        // latter.
        pairRatio.push_back(c.wall / l.wall);
    }
    const double cw = Median(cliWall), cc = Median(cliCpu), lw = Median(loopWall), lc = Median(loopCpu);
    std::printf("  median wall/cpu s: kernmark-cli %.3f / %.3f, read loop %.3f / %.3f\n", cw, cc, lw, lc);
    std::printf(
        "  ratio kernmark-cli/read loop (medians): wall %.3f, cpu %.3f, median of paired wall ratios %.3f;"
        " goal <= %.2f: %s\n",
        cw / lw, cc / lc, Median(pairRatio), goal, cw / lw <= goal ? "met" : "NOT met");
}

double MedianWall(const std::vector<ProcessSample>& samples) {
    std::vector<double> walls;
    for (const ProcessSample& sample : samples) walls.push_back(sample.wall);
    return Median(walls);
}

}  // namespace kernmark::bench
