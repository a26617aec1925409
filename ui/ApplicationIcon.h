#pragma once

#include <QIcon>

namespace kernmark::ui {

// The program's picture for the task bar, Alt+Tab and the title bar: the
// installed theme icon "kernmark", else the same picture built into the
// program as PNGs, so that no SVG library is needed at run time.
QIcon ApplicationIcon();

// The built-in PNGs alone, 16 to 256 pixels.
QIcon BuiltInIcon();

}  // namespace kernmark::ui
