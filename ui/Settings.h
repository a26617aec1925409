#pragma once
// The values remembered between uses of the window, in "win.ini" in the
// user's configuration folder: the shapefile name (key Name in section
// [files]), the decimals choice (keta in [scale]) and which point the run
// puts in the table (kind in [place]: 0 the table's, 1 the label's circle,
// 2 the text's box; label in [place], 1 or 0, as older copies read it).

#include <string>

#include "conversion/Placement.h"

namespace kernmark::ui {

inline constexpr int kDefaultKeta = 3;
// Name is read into a buffer of this many bytes, terminator included.
inline constexpr std::size_t kNameBufferBytes = 2048;

struct TRememberedSettings {
    std::string name;  // UTF-8
    int keta;          // index of the decimals entry; outside 0..6 means none
    // In the file as kind (0, 1, 2), and as the flag it has always been: 1 the label point, 0 another.
    kernmark::Placement placement = kernmark::Placement::Table;
};

// The window's choice of placement, by its entry: 0 the table's, 1 the label's, 2 the box's (3:1).
int PlacementKind(kernmark::Placement placement);
kernmark::Placement PlacementOfKind(int kind);

// $XDG_CONFIG_HOME/win.ini, else $HOME/.config/win.ini.
std::string SettingsFilePath();

// Never fails: what is missing or unreadable gives the defaults.
TRememberedSettings LoadSettings(const std::string& iniPath);

// Writes the three keys, keeping everything else in the file. A refused write
// throws RunError("win.ini に書き込めません").
void SaveSettings(const std::string& iniPath, const TRememberedSettings& settings);

// The longest start of `text` of at most `maxBytes` bytes that does not end
// inside a UTF-8 character.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);

}  // namespace kernmark::ui
