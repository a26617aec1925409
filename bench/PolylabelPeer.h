#pragma once
// npm's polylabel as a peer of the label placement, run under node from the
// folder `make bench` installs it into (pinned by bench/polylabel's lock
// file). It is handed each shape's largest piece alone, its rings prebuilt,
// at a precision of the label's clearance over 1024; only its placing is
// timed, by the script itself.

#include <string>
#include <vector>

namespace kernmark::bench {

// One shape as polylabel takes it: rings of x, y pairs, the outer ring first.
struct PolylabelShape {
    double precision = 1;
    std::vector<std::vector<double>> rings;  // x0, y0, x1, y1, ...
};

// Writes the shapes for the script; false where polylabel is not installed.
bool PreparePolylabel(const std::vector<PolylabelShape>& shapes, const std::string& ringsPath);

// The seconds of each of `rounds` measured passes of polylabel over the
// shapes written to `ringsPath`, in one node process after an unmeasured
// pass; empty where node or the script fails.
std::vector<double> SecondsOfPolylabel(const std::string& ringsPath, int rounds);

}  // namespace kernmark::bench
