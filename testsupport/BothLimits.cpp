/*
 * Runs a conversion, gathers what it reported and left on disk into one record, and judges two
 * such records against each other. CompareBothLimits makes a record per limit setting with
 * RecordRun and passes both to CompareLimits, which answers with an empty string or with the two
 * records spelled out by Describe. Both runs write their table to the same path, so RecordRun
 * deletes it before returning.
 */
#include "BothLimits.h"

#include <unistd.h>

#include <algorithm>

#include "RecordingUi.h"
#include "ScratchDir.h"
#include "ShapeFileWriter.h"
#include "conversion/CentreTable.h"
#include "conversion/MakeCenterTable.h"
#include "conversion/StandardOutput.h"
#include "geometry/RunError.h"

namespace kernmark::testing {

namespace {

bool IsLimitError(const std::string& error) { return error == kRangeCheckMessage || error == kIntegerOverflowMessage; }

}  // namespace

std::string Describe(const RunRecord& r) {
    std::string text = "error \"" + r.error + "\", captions";
    for (const std::string& c : r.captions) text += " " + c;
    text += ", notices at";
    for (int k : r.noticeShapes) text += " " + std::to_string(k);
    if (r.stoppedAt >= 0) text += ", at shape " + std::to_string(r.stoppedAt);
    text += ", " + std::to_string(r.rows.size()) + " rows";
    return text + (r.tableExists ? ", table:\n" + r.table : ", no table");
}

RunRecord RecordRun(const std::string& shpPath, int digits, RunLimits limits, Placement placement, int jobs) {
    RecordingUi ui(digits);
    RunRecord r;
    try {
        MakeCenterTable(shpPath, ui, RunSettings{limits, placement, jobs});
    } catch (const RunError& e) {
        r.error = e.what();
        // The rows and captions gathered before the stop stay in ui and are copied below, so a
        // stopped run still yields a comparable record.
        r.stoppedAt = e.ShapeNumber();
    } catch (const FatalInputExit& e) {
        r.error = "exit " + std::to_string(e.status());
    }
    const std::string csv = CentreTable::PathFor(shpPath);
    r.tableExists = FileExists(csv);
    r.table = ReadFile(csv);
    ::unlink(csv.c_str());
    r.captions = ui.captions;
    r.noticeText = ui.noticeText;
    r.noticeShapes = ui.noticeShapes;
    r.rows = ui.rows;
    return r;
}

std::string CompareLimits(const RunRecord& fixed, const RunRecord& lifted) {
    // The defaulted comparison covers every field, the table text included.
    if (fixed == lifted) return "";
    const std::string both = "\nfixed:  " + Describe(fixed) + "\nlifted: " + Describe(lifted);
    if (!IsLimitError(fixed.error)) return "the runs differ" + both;
    // Stopped on a limit, at the shape after the rows it gave: the lifted
    // run must have given the same ones first.
    const bool prefix = fixed.stoppedAt == static_cast<int>(fixed.rows.size()) &&
                        lifted.rows.size() >= fixed.rows.size() &&
                        std::equal(fixed.rows.begin(), fixed.rows.end(), lifted.rows.begin()) &&
                        fixed.captions == lifted.captions &&
                        (fixed.noticeShapes.empty() || fixed.noticeText == lifted.noticeText) &&
                        std::vector<int>(lifted.noticeShapes.begin(),
                                         lifted.noticeShapes.begin() +
                                             std::min(lifted.noticeShapes.size(), fixed.noticeShapes.size())) ==
                            fixed.noticeShapes;
    // Example: the fixed run stops at shape 3 with rows 0 to 2 and a notice at 1; a lifted run of
    // ten rows with notices at 1 and 5 passes if its first three rows match, since its notices are
    // cut to one before comparing. A lifted run with fewer notices fails. The tables are not
    // compared here.
    return prefix ? "" : "the lifted run does not begin as the fixed one" + both;
}

std::string CompareBothLimits(const std::string& shpPath, int digits, Placement placement) {
    // C++ leaves open which argument is evaluated first, so neither run may rely on the other
    // having gone before.
    return CompareLimits(RecordRun(shpPath, digits, RunLimits::Fixed, placement),
                         RecordRun(shpPath, digits, RunLimits::Lifted, placement));
}

}  // namespace kernmark::testing
