#include "ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "geometry/RunError.h"

namespace kernmark::ui {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// "[name]" -> name; false for lines that start no section.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (!line.starts_with('[')) return false;
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    name = Trim(line.substr(0, close));
    return true;
}

// "key = value" -> key and value, trimmed. Lines without "=" hold no key.
bool KeyAndValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// False when the file exists but could not be read to its end: what was
// read is then not the whole file, and saving it would lose the rest.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;  // no file at all
    char chunk[65536];
    bool whole = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            whole = false;
            break;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!whole) bytes.clear();
    return whole;
}

[[noreturn]] void RaiseWriteError(const std::string& path) {
    throw RunError(std::filesystem::path(path).filename().string() + " に書き込めません");
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A settings file kept elsewhere and linked into the configuration folder
// stays linked: the new file replaces the link's last target, not the link,
// even when that target does not exist yet.
std::string ReplacedFile(const std::string& path) {
    std::filesystem::path p(path);
    for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on a chain of links
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.string();
}

// Creates a temporary file beside `target` that the rename can make the
// target without changing who may do what with it: the target's owner,
// group and mode, or those a new file gets. Returns its descriptor and name,
// or -1 when that cannot be done.
int CreateTemporaryBeside(const std::string& target, const struct stat* existing, std::string& name) {
    const std::filesystem::path t(target);
    // A new file gets what the umask leaves of 0666; a replacement is kept
    // private until it has its final owner and mode.
    const mode_t createMode = existing ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (t.parent_path() / ("." + t.filename().string() + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(attempt) + ".tmp"))
                   .string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (!existing) return fd;
        struct stat made;
        bool ok = ::fstat(fd, &made) == 0;
        if (ok && (made.st_uid != existing->st_uid || made.st_gid != existing->st_gid))
            ok = ::fchown(fd, existing->st_uid, existing->st_gid) == 0;
        // After the owner: a change of owner may clear the set-id bits.
        ok = ok && ::fchmod(fd, existing->st_mode & 07777) == 0;
        if (ok) return fd;
        ::close(fd);
        ::unlink(name.c_str());
        return -1;
    }
    return -1;
}

}  // namespace

TProfileFile::TProfileFile(std::string path) : path_(std::move(path)) {
    std::string whole;
    readWhole_ = ReadWholeFile(path_, whole);
    std::string_view rest = whole;
    if (rest.starts_with(kUtf8ByteOrderMark)) {
        byteOrderMark_ = kUtf8ByteOrderMark;
        rest.remove_prefix(kUtf8ByteOrderMark.size());
    }
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        if (nl == std::string_view::npos) {
            lines_.push_back({std::string(rest), ""});
            break;
        }
        const bool crlf = nl > 0 && rest[nl - 1] == '\r';
        lines_.push_back({std::string(rest.substr(0, crlf ? nl - 1 : nl)), crlf ? "\r\n" : "\n"});
        rest.remove_prefix(nl + 1);
    }
}

TProfileFile::Found TProfileFile::Find(std::string_view section, std::string_view key) const {
    const std::size_t none = lines_.size();
    Found found{none, none, none};
    std::string_view name;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (SectionName(lines_[i].text, name) && SameName(name, section)) {
            found.sectionLine = i;
            break;
        }
    }
    if (found.sectionLine == none) return found;
    std::size_t end = found.sectionLine + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text, name)) ++end;
    found.sectionEnd = end;
    found.keyLine = end;
    std::string_view k, v;
    for (std::size_t i = found.sectionLine + 1; i < end; ++i) {
        if (KeyAndValue(lines_[i].text, k, v) && SameName(k, key)) {
            found.keyLine = i;
            break;
        }
    }
    return found;
}

std::string TProfileFile::ReadString(std::string_view section, std::string_view key,
                                     const std::string& fallback) const {
    const Found f = Find(section, key);
    if (f.keyLine >= f.sectionEnd) return fallback;
    std::string_view k, v;
    KeyAndValue(lines_[f.keyLine].text, k, v);
    return std::string(Unquoted(v));
}

std::string TProfileFile::LineEndForNewLines() const {
    return !lines_.empty() && lines_.front().end == "\r\n" ? "\r\n" : "\n";
}

void TProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    value = value.substr(0, value.find_first_of("\r\n"));
    const Found f = Find(section, key);
    const std::string eol = LineEndForNewLines();

    if (f.keyLine < f.sectionEnd) {
        // Keep the key as the file spells it; only the value changes.
        std::string_view k, v;
        KeyAndValue(lines_[f.keyLine].text, k, v);
        lines_[f.keyLine].text = std::string(k) + "=" + std::string(value);
        return;
    }

    std::string entry = std::string(key) + "=" + std::string(value);
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = eol;
    if (f.sectionLine < lines_.size()) {
        // After the section's last non-blank line, so a blank line that
        // separates it from the next section stays where it is.
        std::size_t at = f.sectionEnd;
        while (at > f.sectionLine + 1 && Trim(lines_[at - 1].text).empty()) --at;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(entry), eol});
        return;
    }
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back({"", eol});
    lines_.push_back({"[" + std::string(section) + "]", eol});
    lines_.push_back({std::move(entry), eol});
}

void TProfileFile::Save() const {
    // Only a file read whole may be written back: any other would lose what
    // could not be read, other programs' entries among it.
    if (!readWhole_) RaiseWriteError(path_);

    std::string bytes = byteOrderMark_;
    for (const Line& line : lines_) bytes += line.text + line.end;

    const std::string target = ReplacedFile(path_);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) RaiseWriteError(path_);

    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // The rename needs only the folder's permission; the file's own must
    // still be asked, or a file the user may not write would be replaced.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) RaiseWriteError(path_);

    std::string temporary;
    const int fd = CreateTemporaryBeside(target, exists ? &existing : nullptr, temporary);
    if (fd < 0) RaiseWriteError(path_);
    // The data must be on disk before the rename makes it the file, or a
    // crash right after could leave an empty settings file behind.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        RaiseWriteError(path_);
    }
}

}  // namespace kernmark::ui
