#pragma once

#include <string>

#include "RunUserInterface.h"

namespace kernmark {

// Converts the polygon or polyline shapefile at `path` into its centre table
// (see CentreTable). Run-stopping failures are thrown as RunError with the
// message to show; both files are closed on every path. An unreadable file
// or one of another shape type writes its line to standard output and throws
// FatalInputExit carrying that line.
void MakeCenterTable(const std::string& path, RunUserInterface& ui);

// Shown, once per shape, when no scan line finds an inside point.
inline constexpr const char* kNoCenterNotice =
    "面のセンターシンボルが作成できませんでした。可能なら作者までデータをお送りください。調査します。";

}  // namespace kernmark
