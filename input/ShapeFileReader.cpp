/*
 * Backs shapelib's file hooks with pread and one 64 KB window per open file. Open allocates a
 * BufferedFile and hands its pointer out as the SAFile handle; the other hooks cast it back, and
 * Close frees it. Seek only changes the position, and Read decides whether the window can serve
 * the bytes from there. OpenShapeFile passes these hooks to shapelib and turns on its object
 * reuse.
 */
#include "ShapeFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kernmark {

namespace {

// A read-only file with a window of its bytes kept in memory, standing in
// for stdio behind shapelib's file hooks (same return conventions).
struct BufferedFile {
    static constexpr std::size_t kWindow = 64 * 1024;

    int fd = -1;
    std::uint64_t position = 0;
    std::uint64_t windowStart = 0;
    std::size_t windowLength = 0;
    // Left uninitialised by new; only the first windowLength bytes hold file content.
    unsigned char window[kWindow];

    // Reads up to `length` bytes at `offset`; returns how many (fewer at end of file or on error).
    std::size_t ReadAt(void* into, std::size_t length, std::uint64_t offset) {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd, static_cast<unsigned char*>(into) + done, length - done,
                                      static_cast<off_t>(offset + done));
            // A signal may interrupt pread before it reads anything, so that is retried rather
            // than taken as the end.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    std::size_t Read(void* into, std::size_t length) {
        // off_t is signed: a larger position would reach pread as a negative offset.
        if (position > static_cast<std::uint64_t>(INT64_MAX)) return 0;
        std::size_t got;
        // The whole request must lie in the window. With windowStart 100 and a full window (end
        // 65636), 36 bytes at 65600 are copied from memory, while 37 refill the window from 65600.
        const bool inWindow = position >= windowStart && position + length <= windowStart + windowLength;
        if (inWindow) {
            std::memcpy(into, window + (position - windowStart), length);
            got = length;
        } else if (length >= kWindow) {
            // Goes straight to the caller's memory; the window keeps its old range, which still
            // matches windowStart and windowLength.
            got = ReadAt(into, length, position);
        } else {
            windowStart = position;
            windowLength = ReadAt(window, kWindow, position);
            // Near the end of the file the window may fill with less than was asked for.
            got = std::min(length, windowLength);
            std::memcpy(into, window, got);
        }
        position += got;
        return got;
    }
};

BufferedFile* AsFile(SAFile f) { return reinterpret_cast<BufferedFile*>(f); }

SAFile Open(const char* name, const char* access) {
    if (std::strpbrk(access, "wa+")) return nullptr;  // this layer only reads
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto* file = new (std::nothrow) BufferedFile;
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    file->fd = fd;
    return reinterpret_cast<SAFile>(file);
}

SAOffset Read(void* p, SAOffset size, SAOffset count, SAFile f) {
    // Also keeps the division below from dividing by zero.
    if (size == 0 || count == 0) return 0;
    SAOffset bytes;
    if (__builtin_mul_overflow(size, count, &bytes)) return 0;
    // Counts whole items, as fread does: with 20 bytes left, three items of 8 give 2, though the
    // position moves by 20.
    return AsFile(f)->Read(p, bytes) / size;
}

SAOffset Write(void*, SAOffset, SAOffset, SAFile) { return 0; }

SAOffset Seek(SAFile f, SAOffset offset, int whence) {
    BufferedFile* file = AsFile(f);
    switch (whence) {
        case SEEK_SET: file->position = offset; return 0;
        // SAOffset is unsigned, so a step back arrives as a wrapped value and the addition wraps
        // to the earlier position.
        case SEEK_CUR: file->position += offset; return 0;
        case SEEK_END: {
            struct stat st;
            if (::fstat(file->fd, &st) != 0) return static_cast<SAOffset>(-1);
            file->position = static_cast<std::uint64_t>(st.st_size) + offset;
            return 0;
        }
        default: return static_cast<SAOffset>(-1);
    }
}

SAOffset Tell(SAFile f) { return AsFile(f)->position; }

int Flush(SAFile) { return 0; }

int Close(SAFile f) {
    BufferedFile* file = AsFile(f);
    const int result = ::close(file->fd);
    delete file;
    return result;
}

int Remove(const char* name) { return ::unlink(name); }

void IgnoreLibraryMessage(const char*) {}

double Atof(const char* text) { return std::atof(text); }

}  // namespace

SAHooks BufferedReadHooks() {
    SAHooks hooks;
    hooks.FOpen = Open;
    hooks.FRead = Read;
    hooks.FWrite = Write;
    hooks.FSeek = Seek;
    hooks.FTell = Tell;
    hooks.FFlush = Flush;
    hooks.FClose = Close;
    hooks.Remove = Remove;
    hooks.Error = IgnoreLibraryMessage;
    hooks.Atof = Atof;
    return hooks;
}

ShapeFile OpenShapeFile(const std::string& path) {
    SAHooks hooks = BufferedReadHooks();
    ShapeFile file(SHPOpenLL(path.c_str(), "rb", &hooks));
    // One shape is read and released at a time, so the library may reuse
    // one object and its arrays instead of allocating six blocks per shape.
    if (file) SHPSetFastModeReadObject(file.get(), 1);
    return file;
}

}  // namespace kernmark
