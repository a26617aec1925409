#include "RunCheck.h"

#include <dirent.h>
#include <shapefil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "OpenDescriptors.h"
#include "geometry/GridScaling.h"
#include "geometry/RunError.h"
#include "input/ShapeParts.h"
#include "input/ShapelibView.h"
#include "testsupport/InsideOnGrid.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::fuzz {

namespace {

void IgnoreLibraryMessage(const char*) {}

int Bucket(int n) {
    if (n <= 0) return n == 0 ? 0 : -1;
    if (n < 4) return 1;
    if (n < 64) return 2;
    if (n < 1024) return 3;
    return 4;
}

std::int64_t BigEndianAt(const std::string& bytes, std::int64_t at) {
    if (at < 0 || at + 4 > static_cast<std::int64_t>(bytes.size())) return -1;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at + i)]);
    return static_cast<std::int32_t>(v);
}

// Whether record k's X and Y, as shapelib declared them in `o`, lie within
// what the .shp holds of the record: its own header's length and the
// file's end, whatever the .shx says. Worked out from the bytes here, apart
// from the source that enforces it.
bool HoldsItsVertices(const std::string& shp, const std::string& shx, int k, const SHPObject& o) {
    const std::int64_t offset = 2 * BigEndianAt(shx, 100 + 8 * std::int64_t{k});
    const std::int64_t indexed = 8 + 2 * BigEndianAt(shx, 100 + 8 * std::int64_t{k} + 4);
    const std::int64_t own = 8 + 2 * BigEndianAt(shp, offset + 4);
    const std::int64_t held = std::min({indexed, own, static_cast<std::int64_t>(shp.size()) - offset});
    const std::int64_t parts = std::max(o.nParts, 0), points = std::max(o.nVertices, 0);
    std::int64_t needed = 8 + 4;
    switch (o.nSHPType) {
        case SHPT_NULL: break;
        case SHPT_POINT:
        case SHPT_POINTZ:
        case SHPT_POINTM: needed += 16; break;
        case SHPT_MULTIPOINT:
        case SHPT_MULTIPOINTZ:
        case SHPT_MULTIPOINTM: needed += 36 + 16 * points; break;
        case SHPT_MULTIPATCH: needed += 40 + 8 * parts + 16 * points; break;
        default: needed += 40 + 4 * parts + 16 * points; break;
    }
    return needed <= held;
}

struct Census {
    int records = -1;          // -1 when the file cannot be opened
    int firstUnreadable = -1;  // the first record the run must refuse, -1 for none
};

// Reads every record the index announces and sorts what shapelib made of it
// into a few classes; counts the records and finds the first the run
// cannot read (shapelib refuses it, or it declares more than it holds).
// shapelib is not instrumented, so libFuzzer cannot see which of its paths
// an input took; the branches here let it tell apart inputs that the
// library parses differently (null, damaged, Z/M, several parts).
Census ShapeCensus(const std::string& shpPath, const std::string& shxPath) {
    Census census;
    const std::string shpBytes = testing::ReadFile(shpPath);
    const std::string shxBytes = testing::ReadFile(shxPath);
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = IgnoreLibraryMessage;
    SHPHandle h = SHPOpenLL(shpPath.c_str(), "rb", &hooks);
    if (!h) return census;
    int count = 0;
    int type = 0;
    SHPGetInfo(h, &count, &type, nullptr, nullptr);
    volatile int classes = 0;
    for (int k = 0; k < count; ++k) {
        SHPObject* o = SHPReadObject(h, k);
        if (!o) {
            classes = classes + 1;
            if (census.firstUnreadable < 0) census.firstUnreadable = k;
            continue;
        }
        if (!HoldsItsVertices(shpBytes, shxBytes, k, *o)) {
            classes = classes + 24;
            if (census.firstUnreadable < 0) census.firstUnreadable = k;
        }
        switch (o->nSHPType) {
            case SHPT_NULL: classes = classes + 2; break;
            case SHPT_POLYGON: classes = classes + 3; break;
            case SHPT_POLYGONZ: classes = classes + 4; break;
            case SHPT_POLYGONM: classes = classes + 5; break;
            case SHPT_ARC: classes = classes + 6; break;
            case SHPT_ARCZ: classes = classes + 7; break;
            case SHPT_ARCM: classes = classes + 8; break;
            default: classes = classes + 9; break;
        }
        switch (Bucket(o->nParts) * 8 + Bucket(o->nVertices)) {
            case 0: classes = classes + 10; break;
            case 9: classes = classes + 11; break;
            case 10: classes = classes + 12; break;
            case 11: classes = classes + 13; break;
            case 12: classes = classes + 14; break;
            case 18: classes = classes + 15; break;
            case 19: classes = classes + 16; break;
            case 26: classes = classes + 17; break;
            case 27: classes = classes + 18; break;
            default: classes = classes + 19; break;
        }
        if (o->nSHPType != type) classes = classes + 20;
        if (o->bMeasureIsUsed) classes = classes + 21;
        if (o->nVertices > 0 && o->padfZ && o->padfZ[0] != 0) classes = classes + 22;
        for (int p = 1; p < o->nParts; ++p)
            if (o->panPartStart[p] <= o->panPartStart[p - 1]) classes = classes + 23;
        SHPDestroyObject(o);
    }
    SHPClose(h);
    census.records = count;
    return census;
}

bool IsDigits(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// A decimal integer: digits with an optional "-", no leading zeros.
bool IsInteger(const std::string& s) {
    const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    if (!IsDigits(s, start, s.size())) return false;
    if (s.size() - start > 1 && s[start] == '0') return false;
    return !(start == 1 && s == "-0");
}

bool IsCoordinate(const std::string& s, int digits) {
    if (digits < 0 || digits > 6) return s.empty();
    if (digits == 0) return IsInteger(s);
    const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    const std::size_t point = s.find('.');
    if (point == std::string::npos || s.size() - point - 1 != static_cast<std::size_t>(digits)) return false;
    if (!IsDigits(s, start, point) || !IsDigits(s, point + 1, s.size())) return false;
    if (point - start > 1 && s[start] == '0') return false;
    if (start == 1 && s.find_first_not_of("0.", 1) == std::string::npos) return false;  // "-0.000"
    return true;
}

std::vector<std::string> SplitFields(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = row.find(',', from);
        fields.push_back(row.substr(from, comma - from));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

// Empty when `table` is empty or the header and whole rows 0, 1, ...;
// `rows` receives the number of rows.
std::string CheckTable(const std::string& table, int digits, Placement placement, int& rows) {
    rows = 0;
    if (table.empty()) return "";
    const bool label = placement == Placement::Label;
    const std::string kHeader = label ? "no,X,Y,iPart,leng_a,clearance\r\n" : "no,X,Y,iPart,leng_a\r\n";
    if (table.compare(0, kHeader.size(), kHeader) != 0) return "table does not start with the header";
    if (table.size() < 2 || table.compare(table.size() - 2, 2, "\r\n") != 0) return "table ends inside a row";
    std::size_t at = kHeader.size();
    while (at < table.size()) {
        const std::size_t end = table.find("\r\n", at);
        const std::string row = table.substr(at, end - at);
        const std::vector<std::string> f = SplitFields(row);
        const std::string where = "row " + std::to_string(rows) + " \"" + row + "\": ";
        if (f.size() != (label ? 6u : 5u)) return where + "wrong number of fields";
        if (f[0] != std::to_string(rows)) return where + "wrong shape number";
        if (!IsInteger(f[3]) || f[3][0] == '-' || f[3] == "0") return where + "bad part count";
        // A label row without a point has nothing but its number and iPart.
        const bool withoutPoint = label && f[4].empty();
        if (withoutPoint) {
            if (!f[1].empty() || !f[2].empty() || !f[5].empty()) return where + "a value in a row without a point";
        } else {
            if (!IsCoordinate(f[1], digits) || !IsCoordinate(f[2], digits)) return where + "bad coordinate text";
            if (!IsInteger(f[4]) || (f[4][0] == '-' && (label || f[4] != "-1"))) return where + "bad span width";
            if (label && !f[5].empty() && (!IsCoordinate(f[5], digits) || f[5][0] == '-'))
                return where + "bad clearance";
        }
        ++rows;
        at = end + 2;
    }
    return "";
}

bool IsOurMessage(const std::string& m, int rows) {
    for (const char* known :
         {kRangeCheckMessage, kIntegerOverflowMessage, kInvalidFloatOperationMessage, kFloatOverflowMessage})
        if (m == known) return true;
    // A record that cannot be read stops the run before its row.
    return m == "図形 " + std::to_string(rows) + " を読み込めません";
}

// Every polygon's label point lies strictly inside its shape, by the
// test's own even-odd judge over the shape's parts on the grid.
std::string CheckLabelsInside(const std::string& shpPath, const std::vector<ShapeRow>& rows) {
    // Rows come only after the run chose its factor from the same header.
    if (rows.empty()) return "";
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = IgnoreLibraryMessage;
    SHPHandle h = SHPOpenLL(shpPath.c_str(), "rb", &hooks);
    if (!h) return "rows from a file that cannot be opened";
    int count = 0;
    int type = 0;
    double minBound[4];
    double maxBound[4];
    SHPGetInfo(h, &count, &type, minBound, maxBound);
    const double xy[4] = {minBound[0], minBound[1], maxBound[0], maxBound[1]};
    const double factor = ChooseScaleFactor(LargestAbsoluteBound(xy, 4));
    const bool polygons = type == SHPT_POLYGON || type == SHPT_POLYGONZ || type == SHPT_POLYGONM;
    std::string problem;
    PartRanges parts;
    for (const ShapeRow& row : rows) {
        if (!polygons || !row.found) continue;
        SHPObject* o = SHPReadObject(h, row.number);
        if (!o) {
            problem = "a label row for a shape that cannot be read";
            break;
        }
        parts.Find(ViewOf(*o));
        std::vector<testing::GridRing> rings;
        for (const auto& [begin, end] : parts.Ranges()) {
            testing::GridRing& ring = rings.emplace_back();
            for (int j = begin; j < end; ++j)
                ring.push_back({ScaleCoordinate(o->padfX[j], factor), ScaleCoordinate(o->padfY[j], factor)});
        }
        SHPDestroyObject(o);
        if (!row.grid || !testing::InsideOnGrid(rings, {row.grid->x, row.grid->y})) {
            problem = "label point " +
                      (row.grid ? std::to_string(row.grid->x) + "," + std::to_string(row.grid->y) : "(none)") +
                      " of shape " + std::to_string(row.number) + " is not strictly inside";
            break;
        }
    }
    SHPClose(h);
    return problem;
}

}  // namespace

RunRecord RunOnFiles(const std::string& folder, const ShapeInput& input, RunLimits limits, Placement placement,
                     int jobs) {
    const std::string base = folder + "/in";
    testing::WriteFile(base + ".shp", input.shp);
    testing::WriteFile(base + ".shx", input.shx);
    return testing::RecordRun(base + ".shp", input.digits, limits, placement, jobs);
}

std::string CheckOutcome(const RunRecord& outcome, int digits, Placement placement, int* tableRows) {
    int rows = 0;
    const std::string tableProblem = CheckTable(outcome.table, digits, placement, rows);
    if (tableRows) *tableRows = outcome.error.empty() ? rows : static_cast<int>(outcome.rows.size());
    if (!tableProblem.empty()) return tableProblem;
    if (outcome.error.empty()) {
        if (outcome.table.empty()) return "completed run left no header";
        if (rows != static_cast<int>(outcome.rows.size())) return "the table holds other rows than the run gave";
        return "";
    }
    if (outcome.error.rfind("exit ", 0) == 0) {
        if (outcome.error != "exit 1") return "fatal exit with status " + outcome.error.substr(5);
        // Refused on its header: an existing table must stay as it was.
        if (outcome.tableExists) return "fatal exit left a table";
        return "";
    }
    // A stopped run leaves what was there before: here, no table.
    if (outcome.tableExists) return "stopped run left a table";
    const int given = static_cast<int>(outcome.rows.size());
    if (!IsOurMessage(outcome.error, given)) return "unexpected error \"" + outcome.error + "\"";
    // An error met while placing a shape names the shape after the rows given.
    if (outcome.stoppedAt >= 0 && outcome.stoppedAt != given)
        return "stopped at shape " + std::to_string(outcome.stoppedAt) + " after " + std::to_string(given) + " rows";
    return "";
}

namespace {

// A second run of the same files gives the same outcome and table; a run
// with the limits lifted changes nothing but where the fixed ones stop the
// run: there the same rows come first.
std::string CheckAgainAndLifted(const std::string& folder, const ShapeInput& input, Placement placement,
                                const RunRecord& first) {
    const std::string which = placement == Placement::Label ? "label placement: " : "";
    const RunRecord second = RunOnFiles(folder, input, RunLimits::Fixed, placement);
    if (!(second == first))
        return which + "a second run differs:\n" + testing::Describe(first) + "\n" + testing::Describe(second);
    const RunRecord lifted = RunOnFiles(folder, input, RunLimits::Lifted, placement);
    std::string problem = CheckOutcome(lifted, input.digits, placement);
    if (!problem.empty()) return which + "with the limits lifted: " + problem + "\n" + testing::Describe(lifted);
    problem = testing::CompareLimits(first, lifted);
    return problem.empty() ? "" : which + "with the limits lifted: " + problem;
}

}  // namespace

std::string CheckInput(const std::string& folder, const std::uint8_t* data, std::size_t size) {
    const ShapeInput input = DecodeShapeInput(data, size);
    const int descriptors = OpenDescriptors();
    const RunRecord first = RunOnFiles(folder, input);
    if (OpenDescriptors() != descriptors) return "the run left a descriptor open\n" + testing::Describe(first);
    const Census census = ShapeCensus(folder + "/in.shp", folder + "/in.shx");
    int tableRows = 0;
    std::string problem = CheckOutcome(first, input.digits, Placement::Table, &tableRows);
    // A file that cannot be opened has no record to read, not -1 of them.
    const int readable = census.firstUnreadable >= 0 ? census.firstUnreadable : std::max(census.records, 0);
    if (problem.empty() && first.error.empty() && tableRows != readable)
        problem = "completed with " + std::to_string(tableRows) + " rows for " + std::to_string(census.records) +
                  " shapes, of which the first " + std::to_string(readable) + " can be read";
    // A run stopped by an unreadable record stops at the first one, never later.
    if (problem.empty() && !first.error.empty() && tableRows > readable)
        problem = "rows past the first record that cannot be read";
    if (problem.empty() && tableRows != readable &&
        first.error == "図形 " + std::to_string(tableRows) + " を読み込めません")
        problem = "a record refused that can be read";
    if (!problem.empty()) return problem + "\n" + testing::Describe(first);
    problem = CheckAgainAndLifted(folder, input, Placement::Table, first);
    if (!problem.empty()) return problem;

    // The label placement: the table's ending and as many rows, points
    // strictly inside, the same twice, with three threads placing shapes
    // and under the lifted limits.
    const RunRecord label = RunOnFiles(folder, input, RunLimits::Fixed, Placement::Label);
    int labelTableRows = 0;
    problem = CheckOutcome(label, input.digits, Placement::Label, &labelTableRows);
    if (!problem.empty()) return "label placement: " + problem + "\n" + testing::Describe(label);
    if (label.error != first.error || label.tableExists != first.tableExists || label.captions != first.captions ||
        labelTableRows != tableRows)
        return "the label placement ends otherwise than the table's:\n" + testing::Describe(first) + "\n" +
               testing::Describe(label);
    problem = CheckLabelsInside(folder + "/in.shp", label.rows);
    if (!problem.empty()) return "label placement: " + problem;
    const RunRecord threads = RunOnFiles(folder, input, RunLimits::Fixed, Placement::Label, 3);
    if (!(threads == label))
        return "label placement: three threads differ from one:\n" + testing::Describe(label) + "\n" +
               testing::Describe(threads);
    problem = CheckAgainAndLifted(folder, input, Placement::Label, label);
    if (!problem.empty()) return problem;

    // On the ground (the same bytes with a geographic .prj beside them), the
    // search measures in frames of its own: the same ending and rows as in
    // the plane, and every point strictly inside on the grid.
    testing::WriteFile(folder + "/in.prj", "GEOGCS[\"fuzz\"]");
    const RunRecord ground = RunOnFiles(folder, input, RunLimits::Fixed, Placement::Label);
    std::remove((folder + "/in.prj").c_str());
    int groundTableRows = 0;
    problem = CheckOutcome(ground, input.digits, Placement::Label, &groundTableRows);
    if (!problem.empty()) return "on the ground: " + problem + "\n" + testing::Describe(ground);
    if (ground.error != label.error || ground.tableExists != label.tableExists || ground.captions != label.captions ||
        groundTableRows != labelTableRows)
        return "on the ground the label placement ends otherwise than in the plane:\n" + testing::Describe(label) +
               "\n" + testing::Describe(ground);
    problem = CheckLabelsInside(folder + "/in.shp", ground.rows);
    return problem.empty() ? "" : "on the ground: " + problem;
}

}  // namespace kernmark::fuzz
