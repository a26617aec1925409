#pragma once
// How the bench times a job and sums up its rounds.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kernmark::bench {

// The middle of the figures (the mean of the two middle ones for an even
// count): what every timing of the bench reports, as one slow round caused
// by the rest of the machine must not move it.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Sample {
    double wall = 0;  // seconds
    double cpu = 0;   // user + system seconds of this process
};

inline double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// The wall and processor time of one run of `job`.
template <typename Job>
Sample Measure(Job job) {
    const double cpu0 = CpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    job();
    const auto wall1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(wall1 - wall0).count(), CpuSeconds() - cpu0};
}

}  // namespace kernmark::bench
