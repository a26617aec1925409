/*
 * Checks where the remembered settings are kept and how they survive a trip through the ini file.
 * SettingsFilePath derives the location from the environment, while LoadSettings and SaveSettings
 * take a path, so the tests work in a scratch folder. Missing or malformed entries load as
 * defaults, and a save keeps foreign sections. The placement is stored under two keys, `label` and
 * `kind`, and the tests fix which of them decides.
 */
#include "ui/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"

namespace kernmark::ui {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope. The old value is copied before the change,
    // because setenv may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was not set before is removed again, not left behind as an empty string.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Settings, FileLivesInTheConfigurationFolder) {
    // Stays in force for the whole test, while each inner scope sets its own XDG_CONFIG_HOME and
    // restores it before the next.
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(SettingsFilePath(), "/tmp/cfg/win.ini");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: to be ignored
        EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/win.ini");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/win.ini");
    }
}

TEST(Settings, LoadGivesDefaultsForWhatIsMissing) {
    ScratchDir dir;
    // No file exists yet, so these are the defaults: an empty name, 3 and the table.
    const TRememberedSettings none = LoadSettings(dir / "win.ini");
    EXPECT_EQ(none.name, "");
    EXPECT_EQ(none.keta, 3);
    EXPECT_EQ(none.placement, Placement::Table);

    WriteFile(dir / "win.ini", "[files]\nName=/data/city.shp\n[scale]\nketa=0x2\n");
    const TRememberedSettings some = LoadSettings(dir / "win.ini");
    EXPECT_EQ(some.name, "/data/city.shp");
    EXPECT_EQ(some.keta, 2);

    WriteFile(dir / "win.ini", "[scale]\nketa=abc\n");
    // Text that is no number gives the default 3, not 0.
    EXPECT_EQ(LoadSettings(dir / "win.ini").keta, 3);
}

// No case has a `kind` entry, so the flag alone decides. Numbers may be hexadecimal, so $1 is on.
// Text that is no number, such as "yes", "1.0" or a value too large for an int, counts as off.
TEST(Settings, LabelIsOnForAnyNumberButZero) {
    ScratchDir dir;
    // clang-format off
    const struct {
        std::string ini;
        bool on;
    } cases[] = {
        {"[place]\nlabel=1\n", true},
        {"[place]\nlabel=0\n", false},
        {"[place]\nlabel=2\n", true},
        {"[place]\nlabel=-1\n", true},
        {"[place]\nlabel=$1\n", true},
        {"[PLACE]\r\n  Label = \"1\"  \r\n", true},
        {"[place]\nlabel=\n", false},
        {"[place]\nlabel=yes\n", false},
        {"[place]\nlabel=1.0\n", false},
        {"[place]\nlabel=99999999999\n", false},
        {"[scale]\nlabel=1\n", false},  // another section's key
        {"[place]\n", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        WriteFile(dir / "win.ini", c.ini);
        EXPECT_EQ(LoadSettings(dir / "win.ini").placement, c.on ? Placement::Label : Placement::Table) << c.ini;
    }
}

// `kind` is consulted first, and `label` only when `kind` is missing or is not 0, 1 or 2. So
// label=1 with kind=0 is the table, while label=1 with kind=3 falls back to the label.
TEST(Settings, KindChoosesOfThreeAndTheFlagAloneReadsAsBefore) {
    ScratchDir dir;
    // clang-format off
    const struct {
        std::string ini;
        Placement placement;
    } cases[] = {
        {"[place]\nkind=0\n", Placement::Table},
        {"[place]\nkind=1\n", Placement::Label},
        {"[place]\nkind=2\n", Placement::Box},
        {"[place]\nlabel=1\nkind=2\n", Placement::Box},    // the choice wins over the flag
        {"[place]\nlabel=1\nkind=0\n", Placement::Table},
        {"[place]\nlabel=1\nkind=3\n", Placement::Label},  // not one of the three: the flag
        {"[place]\nlabel=1\nkind=box\n", Placement::Label},
        {"[place]\nlabel=1\n", Placement::Label},           // an older copy's file
    };
    // clang-format on
    for (const auto& c : cases) {
        WriteFile(dir / "win.ini", c.ini);
        EXPECT_EQ(LoadSettings(dir / "win.ini").placement, c.placement) << c.ini;
    }
    // Saved, the box is kind 2 and, for older copies, not the label.
    SaveSettings(dir / "win.ini", {"", 3, Placement::Box});
    EXPECT_EQ(LoadSettings(dir / "win.ini").placement, Placement::Box);
    // The last case left label=1 without a kind, so this save has to turn the flag to 0 in place
    // and add kind=2 right below it.
    EXPECT_NE(ReadFile(dir / "win.ini").find("[place]\nlabel=0\nkind=2\n"), std::string::npos);
}

TEST(Settings, NameReadBackIsCutTo2047BytesOnACharacterBoundary) {
    ScratchDir dir;
    // Leaves room for exactly one more byte, so any longer UTF-8 character straddles the limit. It
    // has to go whole, since half of it would be invalid UTF-8. With "b" added the name is exactly
    // 2047 bytes and "あ" is dropped.
    const std::string a2046(2046, 'a');
    const struct {
        std::string stored, loaded;
    } cases[] = {
        {std::string(2047, 'a'), std::string(2047, 'a')},
        {std::string(3000, 'a'), std::string(2047, 'a')},
        {a2046 + "あ", a2046},  // "あ" would need bytes 2047..2049
        {a2046 + "é", a2046},   // two bytes, the second one too many
        {a2046 + "b" + "あ", a2046 + "b"},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "win.ini", "[files]\nName=" + c.stored + "\n");
        // Prints the length on failure, as the name itself is thousands of characters.
        EXPECT_EQ(LoadSettings(dir / "win.ini").name, c.loaded) << c.stored.size();
    }
}

TEST(Settings, SaveThenLoadRoundTrip) {
    ScratchDir dir;
    WriteFile(dir / "win.ini", "[windows]\nload=\n");
    SaveSettings(dir / "win.ini", {"/データ/市町村.shp", 5, Placement::Label});
    EXPECT_EQ(ReadFile(dir / "win.ini"),
              "[windows]\nload=\n\n[files]\nName=/データ/市町村.shp\n\n[scale]\nketa=5\n\n[place]\nlabel=1\nkind=1\n");
    EXPECT_EQ(LoadSettings(dir / "win.ini").placement, Placement::Label);
    // An empty name is written as "Name=", so the earlier path is cleared and cannot come back on
    // the next load. The value -1 is stored like any other number and is not replaced by the
    // default 3.
    SaveSettings(dir / "win.ini", {"", -1, Placement::Table});
    EXPECT_EQ(ReadFile(dir / "win.ini"),
              "[windows]\nload=\n\n[files]\nName=\n\n[scale]\nketa=-1\n\n[place]\nlabel=0\nkind=0\n");
    const TRememberedSettings back = LoadSettings(dir / "win.ini");
    EXPECT_EQ(back.name, "");
    EXPECT_EQ(back.keta, -1);
    EXPECT_EQ(back.placement, Placement::Table);
}

}  // namespace
}  // namespace kernmark::ui
