#pragma once
// The centre table: "no,X,Y,iPart,leng_a" and one row per shape, ASCII with
// CR LF line ends, beside the shapefile. Under the label placement it has a
// sixth column, "clearance".
//
// Rows are buffered and reach the file only whole. If the run stops, the
// table keeps exactly the rows written before the error: the destructor
// writes what is buffered, and a write that fails part-way is cut back to
// the last whole row.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kernmark {

class CentreTable {
public:
    // The shapefile's path with the extension of its last component replaced
    // by ".csv" (appended when that component has no ".").
    static std::string PathFor(const std::string& shapePath);

    // Creates or empties the file; failure is a file error.
    explicit CentreTable(const std::string& path);
    ~CentreTable();
    CentreTable(const CentreTable&) = delete;
    CentreTable& operator=(const CentreTable&) = delete;

    void WriteHeader();
    // lengA is 64-bit for runs with the limits lifted; a 32-bit value gives the same text.
    void WriteRow(int no, std::string_view x, std::string_view y, int iPart, std::int64_t lengA);

    // The header and rows of the label placement: leng_a may be empty (a
    // shape without a point), and the clearance follows.
    void WriteLabelHeader();
    void WriteLabelRow(int no, std::string_view x, std::string_view y, int iPart, const std::int64_t* lengA,
                       std::string_view clearance);

    // Writes what is buffered and closes; failure is a file error.
    void Close();

private:
    void AppendLine(const std::string& line);
    void Flush();

    int fd_;
    std::string buffer_;
    off_t committed_ = 0;  // bytes of whole rows known to be in the file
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
