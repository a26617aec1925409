#pragma once

#include <stdexcept>
#include <string>

#include "BoxShapes.h"
#include "Placement.h"
#include "RunLimits.h"
#include "RunUserInterface.h"
#include "UnfinishedFiles.h"
#include "input/GroupIndex.h"
#include "input/ShapeSource.h"

namespace kernmark {

// How a run goes: the same table for every number of jobs.
struct RunSettings {
    RunLimits limits = RunLimits::Fixed;
    Placement placement = Placement::Table;
    // Threads that place shapes. The table placement ties each row to the
    // one before (see TablePlacer) and is read-bound, so it takes one.
    int jobs = 1;
    // Where the table's temporary file is listed while it exists (may be null).
    UnfinishedFiles* unfinished = nullptr;
    // Whether the label placement's sizes are measured on the ground for a
    // source in longitude and latitude; the table placement has none.
    Measure measure = Measure::Ground;
    // With --group-by, the groups the source's shapes are (GroupedSource):
    // the table gains their field as its last column, each row its value.
    const GroupIndex* groups = nullptr;
    // Under the box placement, the label's shape of each row.
    BoxShapes boxes{};
};

// Thrown when the user interface asked the run to stop; the table is as it
// was before the run.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "run cancelled"; }
};

// Converts the polygon or polyline shapefile at `path` into its centre table
// (see CentreTable); a path of an extension GDAL's reader is for (see
// GoesToGdal) cannot be opened here. Run-stopping failures are thrown as RunError with the
// message to show (and the shape it stopped at, where it stopped at one);
// both files are closed on every path and the table that was there before
// stays. An unreadable file or one of another shape type writes its line to
// standard output and throws FatalInputExit carrying that line. Under
// RunLimits::Lifted, a file that the default run converts gives the same
// table, notices and caption; files that stop the default run on a limit
// convert as well. Placement::Label writes the label point of each shape
// instead of the scan-line point (see LabelPlacer); everything before the
// rows, and every error, is the same.
void MakeCenterTable(const std::string& path, RunUserInterface& ui, const RunSettings& settings);

// The same for a source opened by another reader (null: it could not be
// opened); `path` names the file in every message, `tablePath` the table.
void MakeCenterTable(const std::string& path, ShapeSource* source, const std::string& tablePath, RunUserInterface& ui,
                     const RunSettings& settings);

inline void MakeCenterTable(const std::string& path, RunUserInterface& ui, RunLimits limits = RunLimits::Fixed,
                            Placement placement = Placement::Table) {
    MakeCenterTable(path, ui, RunSettings{limits, placement});
}

// Shown, once per shape, when no scan line finds an inside point (or, under
// the label placement, when the shape has no point).
inline constexpr const char* kNoCenterNotice =
    "面のセンターシンボルが作成できませんでした。可能なら作者までデータをお送りください。調査します。";

}  // namespace kernmark
