#pragma once

#include <string>

#include "Placement.h"
#include "RunLimits.h"
#include "RunUserInterface.h"

namespace kernmark {

// Converts the polygon or polyline shapefile at `path` into its centre table
// (see CentreTable). Run-stopping failures are thrown as RunError with the
// message to show; both files are closed on every path. An unreadable file
// or one of another shape type writes its line to standard output and throws
// FatalInputExit carrying that line. Under RunLimits::Lifted, a file that
// the default run converts gives the same table, notices and caption; files
// that stop the default run on a limit convert as well. Placement::Label
// writes the label point of each shape instead of the scan-line point (see
// LabelRows.h); everything before the rows, and every error, is the same.
void MakeCenterTable(const std::string& path, RunUserInterface& ui, RunLimits limits = RunLimits::Fixed,
                     Placement placement = Placement::Table);

// Shown, once per shape, when no scan line finds an inside point (or, under
// the label placement, when the shape has no point).
inline constexpr const char* kNoCenterNotice =
    "面のセンターシンボルが作成できませんでした。可能なら作者までデータをお送りください。調査します。";

}  // namespace kernmark
