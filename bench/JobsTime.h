#pragma once
// The label placement on one thread and on every core, against the table
// placement, over the same file.

#include <string>

namespace kernmark::bench {

// Prints "ratio label jobs=1/jobs=N (medians)" and "label jobs=N / table"
// over `rounds` rounds in which the three runs alternate.
void TimeJobs(const std::string& shp, int rounds);

}  // namespace kernmark::bench
