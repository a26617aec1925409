#include "Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "KetaText.h"
#include "ProfileFile.h"

namespace kernmark::ui {

namespace {

constexpr const char* kFileName = "win.ini";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string SettingsFilePath() {
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string folder = xdg && xdg[0] == '/' ? std::string(xdg) : HomeFolder() + "/.config";
    return folder + "/" + kFileName;
}

std::string CutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && IsContinuationByte(text[end])) --end;
    return text.substr(0, end);
}

int PlacementKind(kernmark::Placement placement) {
    switch (placement) {
        case kernmark::Placement::Label: return 1;
        case kernmark::Placement::Box: return 2;
        case kernmark::Placement::Table: break;
    }
    return 0;
}

kernmark::Placement PlacementOfKind(int kind) {
    return kind == 1 ? kernmark::Placement::Label : kind == 2 ? kernmark::Placement::Box : kernmark::Placement::Table;
}

TRememberedSettings LoadSettings(const std::string& iniPath) {
    const TProfileFile ini(iniPath);
    TRememberedSettings s;
    s.name = CutUtf8(ini.ReadString("files", "Name", ""), kNameBufferBytes - 1);
    s.keta = KetaFromText(ini.ReadString("scale", "keta", ""), kDefaultKeta);
    // A flag is a number in this file, read as keta is: any but 0 is on, and
    // a text that is no number is off, as the profile functions read one.
    s.placement = KetaFromText(ini.ReadString("place", "label", ""), 0) != 0 ? kernmark::Placement::Label
                                                                             : kernmark::Placement::Table;
    // The choice of three, where it was saved; a file of an older copy has the flag alone.
    const int kind = KetaFromText(ini.ReadString("place", "kind", ""), -1);
    if (kind >= 0 && kind <= 2) s.placement = PlacementOfKind(kind);
    return s;
}

void SaveSettings(const std::string& iniPath, const TRememberedSettings& settings) {
    TProfileFile ini(iniPath);
    ini.WriteString("files", "Name", settings.name);
    ini.WriteString("scale", "keta", std::to_string(settings.keta));
    ini.WriteString("place", "label", settings.placement == kernmark::Placement::Label ? "1" : "0");
    ini.WriteString("place", "kind", std::to_string(PlacementKind(settings.placement)));
    ini.Save();
}

}  // namespace kernmark::ui
