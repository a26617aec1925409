/*
 * Gathers one PNG per size from the program's resources, as the fallback when the icon theme has
 * no match.
 */
#include "ApplicationIcon.h"

#include <QString>

namespace kernmark::ui {

QIcon BuiltInIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kernmark/kernmark-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon ApplicationIcon() { return QIcon::fromTheme(QStringLiteral("kernmark"), BuiltInIcon()); }

}  // namespace kernmark::ui
