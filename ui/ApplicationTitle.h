#pragma once

namespace kernmark::ui {

// The taskbar text and the title of every box the program shows.
inline constexpr const char* kApplicationTitle = "カーンマーク";

}  // namespace kernmark::ui
