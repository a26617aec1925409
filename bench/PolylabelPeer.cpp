/*
 * Hands polygon rings to a node script through a binary file and reads the timings back from the
 * script's standard output. PreparePolylabel has to write the file before SecondsOfPolylabel names
 * it on the command line, and the path is all that links the two calls.
 */
#include "PolylabelPeer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kernmark::bench {

namespace {

const std::string kScript = std::string(KERNMARK_POLYLABEL_DIR) + "/time-polylabel.mjs";

// Writes the raw bytes in the machine's own byte order with no padding, so the argument's type
// fixes the width in the file. The callers cast their counts to 32 bits for that reason.
template <typename T>
void Put(std::ofstream& out, T v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

bool PreparePolylabel(const std::vector<PolylabelShape>& shapes, const std::string& ringsPath) {
    if (!std::filesystem::exists(std::string(KERNMARK_POLYLABEL_DIR) + "/node_modules/polylabel")) return false;
    std::ofstream out(ringsPath, std::ios::binary);
    Put(out, static_cast<std::uint32_t>(shapes.size()));
    for (const PolylabelShape& s : shapes) {
        Put(out, s.precision);
        Put(out, static_cast<std::uint32_t>(s.rings.size()));
        for (const std::vector<double>& ring : s.rings) {
            // Counts points, not numbers: a ring of 10 doubles is announced as 5 and followed by
            // 80 bytes.
            Put(out, static_cast<std::uint32_t>(ring.size() / 2));
            out.write(reinterpret_cast<const char*>(ring.data()), static_cast<std::streamsize>(ring.size() * 8));
        }
    }
    return static_cast<bool>(out);
}

std::vector<double> SecondsOfPolylabel(const std::string& ringsPath, int rounds) {
    // The heap is raised for the 2,000,000-point outline, whose arrays of
    // pairs outgrow node's default.
    const std::string command = "node --max-old-space-size=8192 '" + kScript + "' '" + ringsPath + "' " +
                                std::to_string(rounds);
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {};
    std::vector<double> seconds;
    char line[256];
    double s = 0;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "seconds %lf", &s) == 1) seconds.push_back(s);
    // pclose gives the exit status, so figures printed before a failure are dropped, as is a run
    // with too few or too many of them.
    if (::pclose(p) != 0 || static_cast<int>(seconds.size()) != rounds) return {};
    return seconds;
}

}  // namespace kernmark::bench
