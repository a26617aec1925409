#pragma once

namespace kernmark {

// The limits a conversion run works under, chosen once for the whole run
// (see geometry/FinderLimits.h).
enum class RunLimits {
    // 8000 points per shape, 1000 crossings per scan line, 32-bit widths:
    // the default everywhere, and the only choice the window offers.
    Fixed,
    // No cap on points or crossings, 64-bit widths (kernmark-cli --no-limits).
    Lifted,
};

}  // namespace kernmark
