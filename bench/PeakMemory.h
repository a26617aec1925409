#pragma once
// Peak resident memory of one job, each in a fresh process.
//
// The job runs in a re-executed copy of this program, which reports its own
// high-water mark (VmHWM of /proc/self/status). The ru_maxrss that wait4
// returns is not used: Linux carries the parent's high-water mark into the
// child across fork and exec, so it would show the benchmark's own size.

#include <string>

namespace kernmark::bench {

// The option that makes this program a measuring child:
//   PROGRAM --peak-child JOB FILE.shp
// JOB is "idle" (start and exit), "open" (OpenAndClose), "read"
// (ReadEveryShape) or "convert" (ConvertQuietly). The child prints its peak in kB on standard output.
inline constexpr const char* kPeakChildOption = "--peak-child";

// Runs `job` on `shpPath` in a child and returns its peak in kB.
long MeasurePeakKb(const std::string& job, const std::string& shpPath);

// The child's side; returns the process exit status.
int RunPeakChild(const std::string& job, const std::string& shpPath);

}  // namespace kernmark::bench
