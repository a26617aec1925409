#include "ProfileFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "FileReplacement.h"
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
    // Appended piece by piece: GCC 12 warns (-Wrestrict, a false alarm in
    // libstdc++'s string::replace) on "[" + std::string(section).
    std::string header(1, '[');
    header.append(section).push_back(']');
    lines_.push_back({std::move(header), eol});
    lines_.push_back({std::move(entry), eol});
}

void TProfileFile::Save() const {
    // Only a file read whole may be written back: any other would lose what
    // could not be read, other programs' entries among it.
    if (!readWhole_) RaiseWriteError(path_);

    std::string bytes = byteOrderMark_;
    for (const Line& line : lines_) bytes += line.text + line.end;
    if (!ReplaceFile(path_, bytes)) RaiseWriteError(path_);
}

}  // namespace kernmark::ui
