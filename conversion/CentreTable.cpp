#include "CentreTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

#include "FileError.h"
#include "Leftovers.h"
#include "PathWithoutExtension.h"
#include "TemporaryBeside.h"
#include "geometry/DecimalText.h"
#include "geometry/GridScaling.h"

namespace kernmark {

namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;
// What a row holds but its texts, at most: its numbers, commas and CR LF.
constexpr std::size_t kLongestNumbers = 256;

// Why a temporary file could not be made that still lets the table be
// written where it stands: a folder the user may not add to (or whose file
// system is read-only, where writing in place fails with its own words), a
// name with no room for the temporary's longer one, an owner a new file
// cannot be given.
bool WritableOnlyInPlace(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG;
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

// `text` as one CSV field: quoted, its quotes doubled, where it holds a
// comma, a quote or a line break, or is empty (an empty field is a null).
void AppendField(std::string& out, std::string_view text) {
    if (!text.empty() && text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string CentreTable::PathFor(const std::string& shapePath) { return PathWithoutExtension(shapePath) + ".csv"; }

std::string CentreTable::PathFor(const std::string& sourcePath, const std::string& layer) {
    return PathWithLayer(sourcePath, layer) + ".csv";
}

CentreTable::CentreTable(const std::string& path, Placement placement, UnfinishedFiles* unfinished)
    : columns_(TableColumns(placement)), unfinished_(unfinished), finalPath_(LinkTarget(path)) {
    buffer_.reserve(kFlushThreshold + 256);
    struct stat existing;
    const bool exists = ::stat(finalPath_.c_str(), &existing) == 0;
    // Only a plain file is replaced: a device or a pipe in the table's place
    // (/dev/null, say) is written to as it always was.
    if (!exists || S_ISREG(existing.st_mode)) {
        // The rename asks only the folder; a table the user may not write is
        // refused as it always was, with the error writing it gives.
        if (exists && ::faccessat(AT_FDCWD, finalPath_.c_str(), W_OK, AT_EACCESS) != 0) {
            const int error = errno;
            const int fd = ::open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            RaiseFileCreationErrorFromErrno(fd >= 0 ? error : errno, path);
        }
        // A run killed outright left its temporary file; one still running
        // holds its own, which stays.
        const std::string finalName = std::filesystem::path(finalPath_).filename().string();
        RemoveLeftovers(FolderOf(finalPath_),
                        [&finalName](const std::string& name) { return IsTemporaryNameOf(name, finalName); });
        const SignalsHeldOff untilListed;
        std::string temporary;
        fd_ = CreateTemporaryBeside(finalPath_, exists ? &existing : nullptr, temporary);
        if (fd_ >= 0) {
            temporaryPath_ = temporary;
            HoldWhileWriting(fd_);
            if (unfinished_) ticket_ = unfinished_->Remember(temporaryPath_, -1);
            return;
        }
        if (!WritableOnlyInPlace(errno)) RaiseFileCreationErrorFromErrno(errno, path);
    }
    fd_ = ::open(finalPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) RaiseFileCreationErrorFromErrno(errno, path);
}

CentreTable::~CentreTable() {
    if (fd_ < 0) return;
    if (!WrittenInPlace()) {
        Discard();
        return;
    }
    // A stopped run writing in place keeps the whole rows written so far;
    // the error that stopped the run is the one to report, so a failure
    // here stays quiet.
    try {
        Flush();
    } catch (...) {
    }
    ::close(fd_);
}

void CentreTable::Discard() {
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporaryPath_.c_str());
    if (unfinished_ && ticket_ >= 0) unfinished_->Forget(ticket_);
    ticket_ = -1;
}

void CentreTable::AddGroupColumn(const std::string& name) { groupColumn_ = name; }

void CentreTable::WriteHeader() {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) buffer_ += ',';
        buffer_ += ColumnName(columns_[i]);
    }
    if (groupColumn_) {
        buffer_ += ',';
        AppendField(buffer_, *groupColumn_);
    }
    buffer_ += "\r\n";
}

void CentreTable::WriteRow(const ShapeRow& row, std::string_view x, std::string_view y, std::string_view clearance,
                           std::string_view boxWidth, std::string_view boxHeight) {
    // Written in place at the end of the buffer: three numbers of at most 11
    // characters and one of at most 20, the texts, the commas and CR LF.
    const std::size_t start = buffer_.size();
    buffer_.resize(start + x.size() + y.size() + clearance.size() + boxWidth.size() + boxHeight.size() + 2 * 11 + 20 +
                   2 * columns_.size() + 2);
    char* at = buffer_.data() + start;
    char* const end = buffer_.data() + buffer_.size();
    // Every table begins with the same five columns, written in a row: a
    // million-row table takes 20 ms, and a turn through the column list per
    // value would add a tenth to it.
    at = std::to_chars(at, end, row.number).ptr;
    *at++ = ',';
    at = std::copy(x.begin(), x.end(), at);
    *at++ = ',';
    at = std::copy(y.begin(), y.end(), at);
    *at++ = ',';
    at = std::to_chars(at, end, row.parts).ptr;
    *at++ = ',';
    if (row.spanWidth) at = std::to_chars(at, end, *row.spanWidth).ptr;
    for (const Column column : columns_.subspan(std::size(kCommonColumns))) {
        *at++ = ',';
        switch (column) {
            case Column::Clearance: at = std::copy(clearance.begin(), clearance.end(), at); break;
            case Column::BoxW: at = std::copy(boxWidth.begin(), boxWidth.end(), at); break;
            case Column::BoxH: at = std::copy(boxHeight.begin(), boxHeight.end(), at); break;
            default: break;
        }
    }
    *at++ = '\r';
    *at++ = '\n';
    buffer_.resize(static_cast<std::size_t>(at - buffer_.data()));
    if (buffer_.size() >= kFlushThreshold) Flush();
}

void CentreTable::WriteRow(const ShapeRow& row, std::string_view x, std::string_view y, std::string_view clearance,
                           std::string_view boxWidth, std::string_view boxHeight,
                           const std::optional<std::string>& group) {
    // The row is the plain one with the value before its line's end, so the
    // plain row's writing stays as it is. Flushed first where the plain row
    // could reach the threshold, its CR LF is still in the buffer after it.
    if (buffer_.size() + x.size() + y.size() + clearance.size() + boxWidth.size() + boxHeight.size() +
            kLongestNumbers >=
        kFlushThreshold)
        Flush();
    WriteRow(row, x, y, clearance, boxWidth, boxHeight);
    buffer_.resize(buffer_.size() - 2);
    buffer_ += ',';
    if (group) AppendField(buffer_, *group);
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
    fd_ = -1;
    const int closed = ::close(fd);
    if (WrittenInPlace()) {
        if (closed != 0) RaiseFileErrorFromErrno(errno);
        return;
    }
    const int error = closed != 0 ? errno : ::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0 ? errno : 0;
    if (error != 0) ::unlink(temporaryPath_.c_str());
    if (unfinished_ && ticket_ >= 0) unfinished_->Forget(ticket_);
    ticket_ = -1;
    if (error != 0) RaiseFileErrorFromErrno(error);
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
