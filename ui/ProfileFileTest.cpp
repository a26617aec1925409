/*
 * Runs TProfileFile against real files in a scratch folder. A test puts text on disk, constructs
 * the object, which reads the file at that moment, and then either looks values up or goes through
 * WriteString and Save and compares the bytes on disk. Edits stay in memory until Save, so the
 * file is read back only after it. The folder listings check that no temporary file is left
 * behind, whether Save succeeds or fails.
 */
#include "ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "geometry/RunError.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::ui {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The directory iterator gives its entries in no fixed order, so they are sorted to be
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ProfileFile, ReadsLikeTheProfileFunctions) {
    ScratchDir dir;
    // The first Name lines must all be passed over: one in a comment, one before any section, one
    // in [Other]. A quote is removed only as one of a matching pair, so "a' and a lone " read as
    // they stand. "empty=" is present and reads as empty text, while "novalue" has no equals sign
    // and counts as missing.
    WriteFile(dir / "win.ini",
              "; Name=in a comment\n"
              "Name=before any section\n"
              "[Other]\n"
              "Name=another section\n"
              "[ FILES ]\r\n"
              "  nAmE   =   \"C:\\data\\city.shp\"  \r\n"
              "keta=1\n"
              "[files]\n"
              "Name=a second section of the same name is not looked at\n"
              "[scale]\n"
              "KETA = '0x2'\n"
              "mixed=\"a'\n"
              "single=\"\n"
              "empty=\n"
              "novalue\n");
    const TProfileFile ini(dir / "win.ini");
    const struct {
        const char *section, *key, *want;
    } cases[] = {
        {"files", "Name", "C:\\data\\city.shp"},
        {"Files", "KETA", "1"},
        {"other", "name", "another section"},
        {"scale", "keta", "0x2"},
        {"scale", "mixed", "\"a'"},
        {"scale", "single", "\""},
        {"scale", "empty", ""},
        {"scale", "novalue", "(default)"},
        {"scale", "missing", "(default)"},
        {"nosuch", "Name", "(default)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "(default)"), c.want) << c.section << '/' << c.key;
}

TEST(ProfileFile, MissingOrUnreadableFileReadsAsDefaults) {
    ScratchDir dir;
    EXPECT_EQ(TProfileFile(dir / "win.ini").ReadString("files", "Name", "d"), "d");
    // A folder exists under this name but yields no text, so it has to read like a file that is
    // not there.
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(TProfileFile(dir / "folder.ini").ReadString("files", "Name", "d"), "d");
}

TEST(ProfileFile, SaveChangesOnlyOurLines) {
    ScratchDir dir;
    // Another program's file: byte order mark, CR LF, comments, blank lines,
    // key spelled in its own case, and no line end at the very end.
    const std::string bom = "\xEF\xBB\xBF";
    WriteFile(dir / "win.ini",
              bom + "; settings of several programs\r\n[Desktop]\r\nWallpaper = x.bmp\r\n\r\n"
                    "[files]\r\n; our file name\r\n  name = old  \r\nOther=keep\r\n\r\n[Mail]\r\nMAPI=1");
    TProfileFile ini(dir / "win.ini");
    // The line is found in spite of its case and keeps its own spelling, but the spaces go: "
    // name = old  " becomes "name=/new/path".
    ini.WriteString("files", "Name", "/new/path");
    // There is no [scale] yet, so it goes to the end of the file. MAPI=1 first gets the line end
    // it lacked, and the added lines take the CR LF used by the others.
    ini.WriteString("scale", "keta", "5");
    ini.Save();
    EXPECT_EQ(ReadFile(dir / "win.ini"),
              bom + "; settings of several programs\r\n[Desktop]\r\nWallpaper = x.bmp\r\n\r\n"
                    "[files]\r\n; our file name\r\nname=/new/path\r\nOther=keep\r\n\r\n[Mail]\r\nMAPI=1\r\n"
                    "\r\n[scale]\r\nketa=5\r\n");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"win.ini"});  // no temporary file left

    // A key missing from an existing section goes after its last entry, before the blank line.
    WriteFile(dir / "win.ini", "[files]\nOther=keep\n\n[scale]\nketa=1\n");
    // A new object is needed here, because the first one still holds the text it read before the
    // file was replaced.
    TProfileFile again(dir / "win.ini");
    again.WriteString("files", "Name", "x");
    again.WriteString("scale", "keta", "-1");
    again.Save();
    EXPECT_EQ(ReadFile(dir / "win.ini"), "[files]\nOther=keep\nName=x\n\n[scale]\nketa=-1\n");
}

TEST(ProfileFile, ValueEndsAtLineBreakSoNoEntryCanBeForged) {
    ScratchDir dir;
    TProfileFile ini(dir / "win.ini");
    ini.WriteString("files", "Name", "a.shp\n[scale]\r\nketa=9");
    ini.Save();
    EXPECT_EQ(ReadFile(dir / "win.ini"), "[files]\nName=a.shp\n");
}

TEST(ProfileFile, SaveKeepsPermissionsAndFollowsLink) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "dotfiles");
    WriteFile(dir / "dotfiles/win.ini", "[x]\ny=1\n");
    ::chmod((dir / "dotfiles/win.ini").c_str(), 0640);
    std::filesystem::create_symlink(dir / "dotfiles/win.ini", dir / "win.ini");

    TProfileFile ini(dir / "win.ini");
    ini.WriteString("files", "Name", "n");
    ini.Save();

    EXPECT_TRUE(std::filesystem::is_symlink(dir / "win.ini"));
    // The text arrives in the link's target, with a blank line set before the added section.
    EXPECT_EQ(ReadFile(dir / "dotfiles/win.ini"), "[x]\ny=1\n\n[files]\nName=n\n");
    struct stat st;
    ASSERT_EQ(::stat((dir / "dotfiles/win.ini").c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileFile, MissingFolderIsCreated) {
    ScratchDir dir;
    // Two levels are missing, new and config. As the first section of an empty text, [scale] gets
    // no blank line before it.
    TProfileFile ini(dir / "new/config/win.ini");
    ini.WriteString("scale", "keta", "3");
    ini.Save();
    EXPECT_EQ(ReadFile(dir / "new/config/win.ini"), "[scale]\nketa=3\n");
}

TEST(ProfileFile, RefusedWriteRaisesAndLeavesNothingBehind) {
    ScratchDir dir;
    // Permission bits do not stop root, so make the write impossible instead.
    WriteFile(dir / "plain", "not a folder");
    TProfileFile underFile(dir / "plain/win.ini");
    underFile.WriteString("files", "Name", "x");
    try {
        underFile.Save();
        FAIL() << "saved under a regular file";
    } catch (const RunError& e) {
        // The message carries the file name without its folder.
        EXPECT_STREQ(e.what(), "win.ini に書き込めません");
    }
    EXPECT_EQ(ReadFile(dir / "plain"), "not a folder");

    // The rename fails after the temporary file was written: it must go again.
    std::filesystem::create_directory(dir / "win.ini");
    TProfileFile overFolder(dir / "win.ini");
    overFolder.WriteString("files", "Name", "x");
    EXPECT_THROW(overFolder.Save(), RunError);
    // A temporary file left over from either failed Save would show up here as a third name.
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"plain", "win.ini"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "win.ini"));
}

}  // namespace
}  // namespace kernmark::ui
