#pragma once

#include <QPoint>
#include <QSize>
#include <algorithm>

namespace kernmark::ui {

// Top-left corner that centres a window on the whole virtual desktop (all
// screens together), kept on the desktop when the window is the larger.
inline QPoint DesktopCentre(const QSize& desktop, const QSize& window) {
    return {std::max(0, (desktop.width() - window.width()) / 2), std::max(0, (desktop.height() - window.height()) / 2)};
}

}  // namespace kernmark::ui
