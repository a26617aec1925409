#pragma once
// The conversion as users run it: kernmark-cli as a process of its own,
// against a process that only reads the file with shapelib (kernmark-read-loop).
// Process start, dynamic linking and the kernel's file reads are all counted.

#include <string>
#include <vector>

namespace kernmark::bench {

struct ProcessSample {
    double wall = 0;  // seconds from start to reaped
    double cpu = 0;   // user + system seconds of the child
};

// Runs argv[0] with the arguments, standard output and error to /dev/null.
// Throws unless it exits with status 0.
ProcessSample RunProcess(const std::vector<std::string>& argv);

// `pairs` runs of each of two commands, each pair in alternating order, so
// that what the rest of the machine does falls on both alike.
struct PairedRuns {
    std::vector<ProcessSample> first, second;
};
PairedRuns RunInPairs(const std::vector<std::string>& first, const std::vector<std::string>& second, int pairs);

// The median wall time of `samples`.
double MedianWall(const std::vector<ProcessSample>& samples);

// Paired runs of kernmark-cli and kernmark-read-loop on shpPath, each pair in
// alternating order, with the medians and the goal printed.
void CompareWholeProcesses(const std::string& shpPath, int pairs, double goal);

}  // namespace kernmark::bench
