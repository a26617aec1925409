#pragma once
// One conversion run on a fuzz input, and what must hold afterwards whatever
// the bytes were: the run ends normally, with one of our own errors, or
// with the fatal input exit; no descriptor stays open; the table then holds
// the header and whole, well-formed rows numbered from 0 when the run
// completed, and nothing when it stopped (an error names the shape after
// the rows the run gave); a second run on the same files gives the same
// outcome and the same table; and a run with the limits lifted gives them
// too, unless the first run stopped on a limit, where it gives the same
// rows first. The same input
// under the label placement ends as the table's run did, with as many rows,
// each label point strictly inside its shape, and again the same twice,
// with three threads placing shapes, and under the lifted limits.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ShapeInput.h"
#include "conversion/RunLimits.h"
#include "testsupport/BothLimits.h"

namespace kernmark::fuzz {

using testing::RunRecord;

// Writes in.shp and in.shx into `folder` and runs the conversion on them;
// the table is read and removed afterwards.
RunRecord RunOnFiles(const std::string& folder, const ShapeInput& input, RunLimits limits = RunLimits::Fixed,
                     Placement placement = Placement::Table, int jobs = 1);

// Empty when the outcome is sound for this input, otherwise what is wrong.
// With `tableRows`, the number of whole rows its table holds.
std::string CheckOutcome(const RunRecord& outcome, int digits, Placement placement = Placement::Table,
                         int* tableRows = nullptr);

// Decodes, runs twice, checks both outcomes and compares them. Empty when
// all is well.
std::string CheckInput(const std::string& folder, const std::uint8_t* data, std::size_t size);

}  // namespace kernmark::fuzz
