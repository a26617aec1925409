#pragma once
// Runs one shapefile under the fixed and under the lifted limits and says
// whether the lifted run kept its promise: wherever the fixed run completes
// or stops on anything but a limit, the lifted run does exactly the same;
// where the fixed run stops on a limit, the lifted run gave the same rows
// and notices up to that shape before going on.

#include <string>
#include <vector>

#include "conversion/Placement.h"
#include "conversion/RunLimits.h"
#include "conversion/RunUserInterface.h"

namespace kernmark::testing {

struct RunRecord {
    std::string error;   // the RunError's message, "exit N" for the fatal input exit, "" when complete
    int stoppedAt = -1;  // the shape the RunError names, -1 for none
    std::string table;   // what the run left beside the shapefile
    bool tableExists = false;
    std::vector<ShapeRow> rows;  // as the run reported them, whether or not the table was kept
    std::vector<std::string> captions;
    std::string noticeText;
    std::vector<int> noticeShapes;
    bool operator==(const RunRecord&) const = default;
};

// One run on `shpPath` with `jobs` threads placing shapes; the table is
// read and removed afterwards, so the next run starts where this one did.
// A fatal input line still goes to standard output.
RunRecord RecordRun(const std::string& shpPath, int digits, RunLimits limits, Placement placement = Placement::Table,
                    int jobs = 1);

// Empty when `lifted` agrees with `fixed` as above, otherwise what differs.
std::string CompareLimits(const RunRecord& fixed, const RunRecord& lifted);

// The record in words, for a failure message.
std::string Describe(const RunRecord& record);

// Both runs and the comparison.
std::string CompareBothLimits(const std::string& shpPath, int digits, Placement placement = Placement::Table);

}  // namespace kernmark::testing
