#pragma once
// The centre table: "no,X,Y,iPart,leng_a" and one row per shape, ASCII with
// CR LF line ends, beside the shapefile. Under the label placement it has a
// sixth column, "clearance", and under the box placement "box_w" and
// "box_h" (TableColumns).
//
// The table is written under a temporary name beside its final place and
// renamed over it by Close, so a run that stops (an error, a signal, a
// cancel, a full disk) leaves the table that was there before byte for
// byte, or none, and two runs at once leave one whole table or the other.
// The new table keeps the old one's owner, group and mode; a symbolic link
// stays a link, and its target is replaced. Where the folder cannot take a
// new file but the table may be written, it is written in place as it
// always was: rows reach the file only whole, and a stopped run leaves the
// rows written before the error.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Placement.h"
#include "ShapeRow.h"
#include "TableColumns.h"
#include "UnfinishedFiles.h"

namespace kernmark {

class CentreTable {
public:
    // The shapefile's path with the extension of its last component replaced
    // by ".csv" (appended when that component has no ".").
    static std::string PathFor(const std::string& shapePath);
    // The table of one layer of a source of several: "city_LAYER.csv" beside
    // "city.gpkg", the layer's name made part of a file name ("/", "\\" and
    // control characters become "_").
    static std::string PathFor(const std::string& sourcePath, const std::string& layer);

    // Starts the table at `path`; failure is a file error, and leaves any
    // table there as it was. `unfinished` (may be null) lists the temporary
    // file while it exists.
    explicit CentreTable(const std::string& path, Placement placement = Placement::Table,
                         UnfinishedFiles* unfinished = nullptr);
    ~CentreTable();
    CentreTable(const CentreTable&) = delete;
    CentreTable& operator=(const CentreTable&) = delete;

    // A last column, `name`, of each row's group value (--group-by); before
    // WriteHeader. The table is then UTF-8, and a name or value holding a
    // comma, a quote or a line break is quoted as RFC 4180 asks. A null
    // value is an empty field, an empty text "" (two quotes).
    void AddGroupColumn(const std::string& name);

    void WriteHeader();
    // The row's texts: its coordinates, its clearance and its box's sides,
    // already formatted (empty where the row has none). leng_a is 64-bit for
    // runs with the limits lifted; a 32-bit value gives the same text.
    void WriteRow(const ShapeRow& row, std::string_view x, std::string_view y, std::string_view clearance = {},
                  std::string_view boxWidth = {}, std::string_view boxHeight = {});
    // The same with the group column's value, for a table that has one.
    void WriteRow(const ShapeRow& row, std::string_view x, std::string_view y, std::string_view clearance,
                  std::string_view boxWidth, std::string_view boxHeight, const std::optional<std::string>& group);

    // Writes what is buffered, closes and puts the table in its place;
    // failure is a file error, and the old table stays.
    void Close();

    // Whether the table is written in place (a folder that takes no new file).
    bool WrittenInPlace() const { return temporaryPath_.empty(); }

private:
    void Flush();
    void Discard();

    std::span<const Column> columns_;
    UnfinishedFiles* unfinished_;
    int ticket_ = -1;
    std::string finalPath_;      // the file the rename replaces (a link's target)
    std::string temporaryPath_;  // "" when written in place
    int fd_ = -1;
    std::string buffer_;
    off_t committed_ = 0;  // bytes of whole rows known to be in the file
    std::optional<std::string> groupColumn_;
};

// Text of the coordinate scaled / scaleFactor (the quotient formed in
// extended precision and rounded to a double) for the chosen number of
// decimals: 0 gives a whole number (ties to even), 1..6 fixed decimals (see
// FixedDecimalText). Any other setting means no choice was made and leaves
// `text` as it was.
void FormatCoord(std::int32_t scaled, double scaleFactor, int digitsSetting, std::string& text);

// The same text for a value already in map units (a line's middle, a
// circle's radius): what FormatCoord writes for the double it divides out.
void FormatMapValue(double value, int digitsSetting, std::string& text);

}  // namespace kernmark
