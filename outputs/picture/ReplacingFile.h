#pragma once
// A file written beside its final place and put there only when complete:
// a picture that cannot be written whole leaves nothing behind, and an
// older picture of the same name stays as it was until then; a signal that
// ends the program removes the temporary file first, and one left by a run
// killed outright is removed by the next (conversion/Leftovers.h). Image
// writers see a QIODevice; a failed system call keeps its errno, so the
// user reads the same words as for the table.

#include <QIODevice>

#include <string>

#include "conversion/UnfinishedFiles.h"

namespace kernmark::picture {

class ReplacingFile : public QIODevice {
public:
    // `unfinished` (which may be null) lists the temporary file while it exists.
    ReplacingFile(std::string path, UnfinishedFiles* unfinished) : path_(std::move(path)), unfinished_(unfinished) {}
    ~ReplacingFile() override;  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file, mode 0666 less the umask as for the table.
    bool Create();
    // Writes what is buffered, closes, and renames over the final path.
    bool Commit();

    // The errno of the first failure, 0 when nothing failed.
    int failure() const { return failure_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Flush();
    bool Fail(int errnoValue);

    std::string path_;
    UnfinishedFiles* unfinished_;
    int ticket_ = -1;
    std::string temporaryPath_;
    std::string buffer_;
    int fd_ = -1;
    int failure_ = 0;
    bool committed_ = false;
};

}  // namespace kernmark::picture
