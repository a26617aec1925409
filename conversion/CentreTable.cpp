/*
 * Collects CSV rows in memory and writes them out in blocks of about 64 KiB. The row and header
 * writers append to buffer_, which Flush empties when it reaches the threshold, on Close and in
 * the destructor. Flushes happen only between rows, so committed_ always marks a row end to which
 * a failed write can be cut back. A caller that needs to hear of a failure in the last block must
 * call Close, since the destructor swallows it. The two format functions are independent of the
 * table and only make coordinate text.
 */
#include "CentreTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "FileError.h"
#include "PathWithoutExtension.h"
#include "geometry/DecimalText.h"
#include "geometry/GridScaling.h"

namespace kernmark {

namespace {
constexpr std::size_t kFlushThreshold = 64 * 1024;
}

std::string CentreTable::PathFor(const std::string& shapePath) { return PathWithoutExtension(shapePath) + ".csv"; }

CentreTable::CentreTable(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) RaiseFileErrorFromErrno(errno);
    // A flush comes after the row that crosses the threshold, so the extra bytes leave room for
    // that row.
    buffer_.reserve(kFlushThreshold + 256);
}

CentreTable::~CentreTable() {
    // Close sets the descriptor to -1, which leaves nothing to do here.
    if (fd_ < 0) return;
    // A stopped run: keep the whole rows written so far; the error that
    // stopped the run is the one to report, so a failure here stays quiet.
    try {
        Flush();
    } catch (...) {
    }
    ::close(fd_);
}

void CentreTable::WriteHeader() { AppendLine(std::string("no,") + "X,Y" + ",iPart,leng_a"); }

void CentreTable::WriteRow(int no, std::string_view x, std::string_view y, int iPart, std::int64_t lengA) {
    // Written in place at the end of the buffer: two numbers of at most 11
    // characters and one of at most 20, the two texts, four commas and CR LF.
    const std::size_t start = buffer_.size();
    // The conversions below are not checked for lack of room, so this bound must hold for the
    // longest values; a new column has to enlarge it.
    buffer_.resize(start + x.size() + y.size() + 2 * 11 + 20 + 6);
    char* at = buffer_.data() + start;
    char* const end = buffer_.data() + buffer_.size();
    at = std::to_chars(at, end, no).ptr;
    *at++ = ',';
    at = std::copy(x.begin(), x.end(), at);
    *at++ = ',';
    at = std::copy(y.begin(), y.end(), at);
    *at++ = ',';
    at = std::to_chars(at, end, iPart).ptr;
    *at++ = ',';
    at = std::to_chars(at, end, lengA).ptr;
    *at++ = '\r';
    *at++ = '\n';
    // Cuts off the unused room: the row 0,1,2,1,3 reserves 50 bytes and keeps 11.
    buffer_.resize(static_cast<std::size_t>(at - buffer_.data()));
    if (buffer_.size() >= kFlushThreshold) Flush();
}

void CentreTable::WriteLabelHeader() { AppendLine("no,X,Y,iPart,leng_a,clearance"); }

void CentreTable::WriteLabelRow(int no, std::string_view x, std::string_view y, int iPart, const std::int64_t* lengA,
                                std::string_view clearance) {
    std::string line = std::to_string(no);
    line += ',';
    line += x;
    line += ',';
    line += y;
    line += ',';
    line += std::to_string(iPart);
    line += ',';
    // A null leaves the field empty, but the comma after it is still written, so the clearance
    // stays in the sixth column.
    if (lengA) line += std::to_string(*lengA);
    line += ',';
    line += clearance;
    AppendLine(line);
}

void CentreTable::AppendLine(const std::string& line) {
    buffer_ += line;
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushThreshold) Flush();
}

void CentreTable::Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        // An interrupted call wrote nothing, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of zero sets no errno, so it is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            // A part of a row may have reached the file: cut back to whole rows.
            if (done > 0 && ::ftruncate(fd_, committed_) == 0) ::lseek(fd_, committed_, SEEK_SET);
            // Emptied before the error is raised; otherwise the destructor's Flush would try the
            // same rows again.
            buffer_.clear();
            RaiseFileErrorFromErrno(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // Advances only once the whole buffer is out, so it never counts part of a row.
    committed_ += static_cast<off_t>(done);
    buffer_.clear();
}

void CentreTable::Close() {
    Flush();
    const int fd = fd_;
    // Cleared before closing, so that if close fails and raises, the destructor does not close the
    // same descriptor a second time.
    fd_ = -1;
    if (::close(fd) != 0) RaiseFileErrorFromErrno(errno);
}

// Setting 0 rounds the quotient, so 25 at factor 10 is 2.5 and gives "2"; settings 1 to 6 pass the
// grid integer and factor on undivided.
void FormatCoord(std::int32_t scaled, double scaleFactor, int digitsSetting, std::string& text) {
    if (digitsSetting == 0)
        text = WholeNumberText(UnscaledCoordinate(scaled, scaleFactor));
    else if (digitsSetting >= 1 && digitsSetting <= 6)
        ScaledDecimalText(scaled, scaleFactor, digitsSetting, text);
}

void FormatMapValue(double value, int digitsSetting, std::string& text) {
    if (digitsSetting == 0)
        text = WholeNumberText(value);
    else if (digitsSetting >= 1 && digitsSetting <= 6)
        text = FixedDecimalText(value, digitsSetting);
}

}  // namespace kernmark
