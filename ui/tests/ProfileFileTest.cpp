/*
 * Pins down how TProfileFile reads and rewrites an ini file shared with other programs. The usual
 * path is to construct it on a path, hand entries to WriteString and call Save; the tests then
 * compare the file's bytes and the folder's listing. A save either replaces the file, keeping
 * foreign lines, mode, owner and links, or raises RunError and leaves what was there. The fixture
 * near the end repeats this with an ordinary user's rights, since permission bits do not hold root
 * back.
 */
#include "ui/ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "geometry/RunError.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "ui/Settings.h"

namespace kernmark::ui {
namespace {

using testing::ErrorOf;
using testing::FileExists;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// The iterator's order is unspecified, so the names are sorted to compare with a fixed list. Dot
// files are listed too, which exposes a leftover temporary file even if its name is hidden.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ProfileFile, ReadsLikeTheProfileFunctions) {
    ScratchDir dir;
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
    // Lookups ignore case and surrounding blanks and use the first section of a name. One matching
    // pair of quotes is removed, so '0x2' gives 0x2, while "a' and a lone quote stay as they are.
    // "empty=" is an entry with an empty value, but "novalue" has no equals sign and counts as
    // missing, so the default applies.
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
    // A folder in the file's place cannot be read as text either, and must give the default
    // instead of an error.
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(TProfileFile(dir / "folder.ini").ReadString("files", "Name", "d"), "d");
}

TEST(ProfileFile, SaveChangesOnlyOurLines) {
    ScratchDir dir;
    // Another program's file: byte order mark, CR LF, comments, blank lines,
    // key spelled in its own case, and no line end at the very end.
    const std::string bom = "\xEF\xBB\xBF";
    WriteFile(dir / "win.ini",
              bom +
                  "; settings of several programs\r\n[Desktop]\r\nWallpaper = x.bmp\r\n\r\n"
                  "[files]\r\n; our file name\r\n  name = old  \r\nOther=keep\r\n\r\n[Mail]\r\nMAPI=1");
    TProfileFile ini(dir / "win.ini");
    // Asked for as "Name", found as "  name = old  ": the line is rewritten as "name=/new/path".
    // The key keeps the file's spelling, while the blanks around key and value go.
    ini.WriteString("files", "Name", "/new/path");
    ini.WriteString("scale", "keta", "5");
    ini.Save();
    // MAPI=1 had no line end, so it gets one before the new section is added behind a blank line.
    // Without that, the additions would run on from the last value. New lines use CR LF like the
    // rest.
    EXPECT_EQ(ReadFile(dir / "win.ini"),
              bom +
                  "; settings of several programs\r\n[Desktop]\r\nWallpaper = x.bmp\r\n\r\n"
                  "[files]\r\n; our file name\r\nname=/new/path\r\nOther=keep\r\n\r\n[Mail]\r\nMAPI=1\r\n"
                  "\r\n[scale]\r\nketa=5\r\n");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"win.ini"});  // no temporary file left

    // A key missing from an existing section goes after its last entry, before the blank line.
    WriteFile(dir / "win.ini", "[files]\nOther=keep\n\n[scale]\nketa=1\n");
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
    // Only the text before the first line break is stored; the rest is dropped, not joined on. A
    // new file uses plain LF and has no blank line above its first section.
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

    // Renaming a new file onto the link's own name would replace the link and leave the real file
    // stale, so the link's target has to be the file replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "win.ini"));
    EXPECT_EQ(ReadFile(dir / "dotfiles/win.ini"), "[x]\ny=1\n\n[files]\nName=n\n");
    struct stat st;
    ASSERT_EQ(::stat((dir / "dotfiles/win.ini").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. A newly created file takes its mode from the
    // creating call and the umask, so 0640 survives only if it is carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileFile, MissingFolderIsCreated) {
    ScratchDir dir;
    // Neither "new" nor "config" exists, so more than one level has to be made.
    TProfileFile ini(dir / "new/config/win.ini");
    ini.WriteString("scale", "keta", "3");
    ini.Save();
    EXPECT_EQ(ReadFile(dir / "new/config/win.ini"), "[scale]\nketa=3\n");
}

TEST(ProfileFile, RefusedWriteRaisesAndLeavesNothingBehind) {
    ScratchDir dir;
    // Permission bits do not stop root, so make the write impossible instead.
    WriteFile(dir / "plain", "not a folder");
    // A regular file stands where the parent folder should be, so neither the folder nor a file
    // below it can be made, whoever runs the test.
    TProfileFile underFile(dir / "plain/win.ini");
    underFile.WriteString("files", "Name", "x");
    try {
        underFile.Save();
        FAIL() << "saved under a regular file";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "win.ini に書き込めません");
    }
    EXPECT_EQ(ReadFile(dir / "plain"), "not a folder");

    // The rename fails after the temporary file was written: it must go again.
    std::filesystem::create_directory(dir / "win.ini");
    // A file cannot be renamed over a folder, so here the save gets as far as its last step before
    // it fails.
    TProfileFile overFolder(dir / "win.ini");
    overFolder.WriteString("files", "Name", "x");
    EXPECT_THROW(overFolder.Save(), RunError);
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"plain", "win.ini"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "win.ini"));
}

TEST(ProfileFile, OtherLinesKeptByteForByteWhateverTheirEncoding) {
    ScratchDir dir;
    // A win.ini from Windows: Shift-JIS, where a character's second byte may
    // be "\\" or "[" (表 is 95 5C, 欄 is 97 5B), beside EUC-JP, Latin-1 and
    // bytes that are no encoding at all.
    const std::string others =
        "[\x8E\x9F\x8B\x9E\x83\x79\x83\x43\x83\x93\x83\x67]\r\n"  // [次期ペイント]
        "\x95\x5C\x8E\xA6=\x95\x5C\x97\x5B\r\n"                   // 表示=表欄
        "Path=C:\\\x83\x66\x81\x5B\x83\x5E\\x.shp\r\n"            // C:\データ\x.shp
        "euc=\xA4\xA2\xA4\xA4\r\n"
        "latin1=caf\xE9\r\n"
        "raw=\xFF\xFE\x01\x80\r\n";
    WriteFile(dir / "win.ini", others + "[files]\r\nName=old\r\n");
    // The entries are written as UTF-8 beside lines in other encodings. Lines must therefore be
    // handled as bytes: decoding and encoding again could not bring back bytes such as FF FE 01
    // 80.
    SaveSettings(dir / "win.ini", {"/データ/市町村.shp", 4, Placement::Label});
    EXPECT_EQ(
        ReadFile(dir / "win.ini"),
        others + "[files]\r\nName=/データ/市町村.shp\r\n\r\n[scale]\r\nketa=4\r\n\r\n[place]\r\nlabel=1\r\nkind=1\r\n");
}

TEST(ProfileFile, FileNotReadToItsEndIsNeverReplaced) {
    ScratchDir dir;
    // Opens for anyone, even root, and then fails to read (EIO at address 0).
    std::filesystem::create_symlink("/proc/self/mem", dir / "win.ini");
    TProfileFile ini(dir / "win.ini");
    EXPECT_EQ(ini.ReadString("files", "Name", "(default)"), "(default)");
    // After a failed read the object knows nothing of the file's contents. Saving would put a file
    // with only this entry in its place, so Save has to refuse even though reading gave a harmless
    // default.
    ini.WriteString("files", "Name", "x");
    EXPECT_EQ(ErrorOf([&] { ini.Save(); }), "win.ini に書き込めません");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "win.ini"), "/proc/self/mem");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"win.ini"});
}

TEST(ProfileFile, LinkToAFileNotYetMadeStaysALink) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "dotfiles");
    // The target is relative and does not exist yet. It must be resolved against the link's
    // folder, not the working directory, and the file created there.
    std::filesystem::create_symlink("dotfiles/win.ini", dir / "win.ini");
    TProfileFile ini(dir / "win.ini");
    ini.WriteString("scale", "keta", "2");
    ini.Save();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "win.ini"));
    EXPECT_EQ(ReadFile(dir / "dotfiles/win.ini"), "[scale]\nketa=2\n");
}

// A folder of the ordinary user's, so only the file's own rights can stop a save.
class ProfileFileAsOrdinaryUser : public ::testing::Test {
protected:
    // Skipping in SetUp also skips the test body, so the tests below can rely on a working
    // ordinary user and folder.
    void SetUp() override {
        const std::string why = testing::OrdinaryUserUnavailable();
        if (!why.empty()) GTEST_SKIP() << why;
        ::chmod(dir.path().c_str(), 0755);
        testing::GiveToOrdinaryUser(dir.path());
        // Owning the folder is not enough: a parent of it may still shut the user out. Write and
        // search rights are both needed to create and rename files there; an empty answer means
        // they are present.
        const std::string reach = testing::AsOrdinaryUser(
            [&] { return std::string(::access(dir.path().c_str(), W_OK | X_OK) == 0 ? "" : "no"); });
        if (!reach.empty()) GTEST_SKIP() << "the ordinary user cannot reach " << dir.path() << " (TMPDIR)";
    }

    // What the user's save makes of the file: what it read, and the error.
    std::string SaveAsOrdinaryUser() {
        // Reading and saving both run inside the call, so both meet the user's rights. The two
        // results are joined into one string, for example "a.bmp | (no error)".
        return testing::AsOrdinaryUser([&]() -> std::string {
            TProfileFile ini(dir / "win.ini");
            const std::string read = ini.ReadString("Paint", "Recent", "(default)");
            ini.WriteString("files", "Name", "/new.shp");
            return read + " | " + ErrorOf([&] { ini.Save(); });
        });
    }

    mode_t ModeOf(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    ScratchDir dir;
    // Holds a foreign entry and an old value of ours, so a lost line, a changed value and an
    // untouched file can all be told apart.
    const std::string others = "[Paint]\nRecent=a.bmp\n[files]\nName=old.shp\n";
};

TEST_F(ProfileFileAsOrdinaryUser, UnreadableOrReadOnlyFileIsLeftAsItWas) {
    // The user owns the folder, so a rename over a read-only file would succeed. With 0444 and
    // 0400 the save must therefore respect the file's own write right; with 0200 and 0000 it must
    // stop because the other lines could not be read.
    const struct {
        mode_t mode;
        std::string outcome;
    } cases[] = {
        {0200, "(default) | win.ini に書き込めません"},  // writable, but the rest could not be read
        {0000, "(default) | win.ini に書き込めません"},
        {0444, "a.bmp | win.ini に書き込めません"},  // readable, not writable
        {0400, "a.bmp | win.ini に書き込めません"},
        {0600, "a.bmp | (no error)"},  // the ordinary case, for contrast
    };
    for (const auto& c : cases) {
        WriteFile(dir / "win.ini", others);
        testing::GiveToOrdinaryUser(dir / "win.ini");
        ::chmod((dir / "win.ini").c_str(), c.mode);

        EXPECT_EQ(SaveAsOrdinaryUser(), c.outcome) << std::oct << c.mode;
        // Has to come before the chmod below, which would hide a mode changed by the save.
        EXPECT_EQ(ModeOf(dir / "win.ini"), c.mode) << std::oct << c.mode;
        ::chmod((dir / "win.ini").c_str(), 0600);  // so this test, maybe that same user, can look
        const std::string now = ReadFile(dir / "win.ini");
        if (c.outcome.ends_with("(no error)"))
            EXPECT_EQ(now, "[Paint]\nRecent=a.bmp\n[files]\nName=/new.shp\n");
        else
            EXPECT_EQ(now, others) << std::oct << c.mode;
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"win.ini"}) << std::oct << c.mode;
    }
}

TEST_F(ProfileFileAsOrdinaryUser, OwnerAndGroupAreKeptOrTheFileIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another owner";
    // Root saves the user's file: it stays the user's.
    WriteFile(dir / "win.ini", others);
    testing::GiveToOrdinaryUser(dir / "win.ini");
    ::chmod((dir / "win.ini").c_str(), 0640);
    struct stat before {};
    ::stat((dir / "win.ini").c_str(), &before);
    TProfileFile ini(dir / "win.ini");
    ini.WriteString("scale", "keta", "1");
    ini.Save();
    struct stat after {};
    ::stat((dir / "win.ini").c_str(), &after);
    // A new inode number shows that a different file now has this name.
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    // The replacement is created by root and would belong to root. With mode 0640 its user could
    // then no longer open it, so owner and group have to be handed over.
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);

    // The user may write root's file but cannot give a new one to root.
    WriteFile(dir / "win.ini", others);
    ::chown((dir / "win.ini").c_str(), 0, 0);
    ::chmod((dir / "win.ini").c_str(), 0666);
    // Reading worked and the mode allows writing, so only the owner stands in the way: a
    // replacement would silently turn root's file into the user's.
    EXPECT_EQ(SaveAsOrdinaryUser(), "a.bmp | win.ini に書き込めません");
    EXPECT_EQ(ReadFile(dir / "win.ini"), others);
    struct stat still {};
    ::stat((dir / "win.ini").c_str(), &still);
    EXPECT_EQ(still.st_uid, 0u);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"win.ini"});
}

}  // namespace
}  // namespace kernmark::ui
