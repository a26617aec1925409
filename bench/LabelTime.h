#pragma once
// The label placement against its peer, GEOS's maximum inscribed circle,
// on the same shapes: both take shapes already read and built (our rings on
// the grid, GEOS's polygons), so that only the placing is timed. GEOS is
// asked at the tolerance a label point is promised to, 1/1024 of the radius
// found (the search itself stops a little inside it). Then the whole run
// under the label placement against the table's.

#include <string>

#include "conversion/RunLimits.h"

namespace kernmark::bench {

// `rounds` rounds, the two alternating; prints the medians, the radius of
// the label's circle against GEOS's, and the line ending
// "ratio GEOS MIC/label (medians): wall R".
void TimeLabel(const std::string& shpPath, RunLimits limits, int rounds);

}  // namespace kernmark::bench
