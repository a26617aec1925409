#pragma once
// The choice of one encoding for a table that declares none, from the
// candidates the charset detector names, judged on all of the table's
// text together: a candidate must read every value; of those, the ones
// that read the most values plausibly stay; of those, the most confident
// is chosen only when clearly ahead, for a wrong reading is worse than
// none: no other candidate that reads some value differently may be
// within kClearLead of its confidence. All valid UTF-8 is UTF-8 when that
// reading is as plausible as any.

#include <string>
#include <vector>

#include "CharsetDetector.h"
#include "TableEncoding.h"

namespace kernmark::layer {

inline constexpr int kClearLead = 10;

struct EncodingGuess {
    // The chosen encoding; "" when none is clearly ahead (see `contenders`).
    std::string charset;
    // When none is: the likeliest, first, and those too close to it.
    std::vector<std::string> contenders;
};

EncodingGuess GuessEncoding(const std::vector<TableText>& texts, const std::vector<DetectedCharset>& candidates);

// The line that refuses to choose: each contender with a few of the texts
// as it reads them, where they read differently, and --encoding.
std::string RefusalMessage(const std::vector<TableText>& texts, const std::vector<std::string>& contenders);

}  // namespace kernmark::layer
