#pragma once
// An INI file shared with other programs, read and written the way the
// Windows profile functions treat one: sections and keys match without
// regard to ASCII case, spaces around keys and values do not count, a value
// in matching quotes reads without them, and whatever is missing reads as the
// caller's default. Only the first section of a name is looked at.
//
// Writing changes only the lines of the keys written (or adds them) and
// keeps every other line byte for byte: other programs' entries, comments,
// blank lines, order and line ends.

#include <string>
#include <string_view>
#include <vector>

namespace kernmark::ui {

class TProfileFile {
public:
    // Reads the file now; a missing or unreadable file reads as empty.
    // One that exists but could not be read whole can never be saved.
    explicit TProfileFile(std::string path);

    std::string ReadString(std::string_view section, std::string_view key, const std::string& fallback) const;

    // Changes the text held in memory; Save writes it. A value ends at its
    // first line break, since the rest would become lines of their own.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Replaces the file in one step: the text goes to a temporary file in
    // the same folder, which is then renamed over the old one, so readers
    // see the old file or the new one, never half of one. The new file keeps
    // the old one's owner, group and mode, and a symbolic link stays a link.
    // A missing folder is created. A file that was not read whole, that the
    // user may not write, or whose owner cannot be kept is left alone, and
    // every failure throws RunError("<file name> に書き込めません").
    void Save() const;

private:
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n" or "" (last line without one)
    };
    struct Found {
        std::size_t sectionLine;  // index of the "[section]" line
        std::size_t sectionEnd;   // index past the section's last line
        std::size_t keyLine;      // index of the key's line, or sectionEnd
    };

    Found Find(std::string_view section, std::string_view key) const;
    std::string LineEndForNewLines() const;

    std::string path_;
    bool readWhole_ = true;
    std::string byteOrderMark_;
    std::vector<Line> lines_;
};

}  // namespace kernmark::ui
