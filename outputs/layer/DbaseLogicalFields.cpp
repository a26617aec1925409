/*
 * Changes single bytes of an existing table in place: File opens it for reading and writing, and
 * each requested field's descriptor is checked before its type byte is overwritten. A failed
 * system call becomes an exception. Fields are handled one by one, so those marked before a
 * refused one stay marked on disk.
 */
#include "DbaseLogicalFields.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "LayerError.h"

namespace kernmark::layer {

namespace {

// dBase's header: 32 bytes, then a 32-byte descriptor per field, each with
// its type at byte 11 and its width at byte 16.
constexpr off_t kDescriptorsStart = 32;
constexpr off_t kDescriptorSize = 32;
constexpr off_t kTypeOffset = 11;
constexpr off_t kWidthOffset = 16;

class File {
public:
    explicit File(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        if (fd_ < 0) Fail(errno);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    unsigned char Read(off_t offset) const {
        unsigned char byte = 0;
        const ssize_t n = ::pread(fd_, &byte, 1, offset);
        // At the end of the file pread returns 0 and sets no errno, so that case is reported as
        // EIO.
        if (n != 1) Fail(n < 0 ? errno : EIO);
        return byte;
    }
    void Write(off_t offset, unsigned char byte) const {
        const ssize_t n = ::pwrite(fd_, &byte, 1, offset);
        if (n != 1) Fail(n < 0 ? errno : EIO);
    }
    void Close() {
        const int fd = fd_;
        // Cleared before the close, so that the destructor does not close the descriptor again
        // when this throws.
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
    }

private:
    [[noreturn]] void Fail(int errnoValue) const { RaiseFileError(path_, errnoValue); }

    std::string path_;
    int fd_;
};

}  // namespace

void MarkLogicalFields(const std::string& path, const std::vector<int>& fields) {
    if (fields.empty()) return;
    File file(path);
    const off_t headerSize = file.Read(8) | file.Read(9) << 8;
    for (const int field : fields) {
        const off_t descriptor = kDescriptorsStart + kDescriptorSize * field;
        // The bound is tested first, so no descriptor past the header is read: with a header size
        // of 97, field 1 ends at 96 and passes, field 2 would end at 128. A field listed twice is
        // refused the second time, its type being 'L' by then.
        if (descriptor + kDescriptorSize > headerSize || file.Read(descriptor + kTypeOffset) != 'C' ||
            file.Read(descriptor + kWidthOffset) != 1)
            throw LayerError("フィールド " + std::to_string(field + 1) + " を論理型にできません");
        file.Write(descriptor + kTypeOffset, 'L');
    }
    file.Close();
}

}  // namespace kernmark::layer
