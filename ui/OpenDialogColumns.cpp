#include "OpenDialogColumns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace kernmark::ui {

namespace {

enum Column { Name, Size, Type, Date };

// The widest size and date the dialog shows in this locale, formatted as
// its model formats them.
int SampleWidth(const QTreeView& view, Column column) {
    const QLocale locale = QLocale::system();
    QStringList samples;
    if (column == Size) {
        samples << locale.formattedDataSize(999) << locale.formattedDataSize(1023LL * 1024 * 1024 * 1024 - 1);
    } else if (column == Date) {
        samples << locale.toString(QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
    }
    const QFontMetrics metrics = view.fontMetrics();
    int width = 0;
    for (const QString& sample : samples) width = std::max(width, metrics.horizontalAdvance(sample));
    return width > 0 ? width + 2 * metrics.averageCharWidth() : 0;
}

// Widens size, type and date to `wanted` widths (never narrows what the user
// or an earlier fit made), then the dialog, within the screen, so that all
// columns show.
void FitColumns(QFileDialog& dialog, QTreeView& view, bool fromContent) {
    QHeaderView* header = view.header();
    for (int column = Size; column < header->count(); ++column) {
        int wanted = std::max(header->sectionSizeHint(column), SampleWidth(view, static_cast<Column>(column)));
        // The tree view keeps its override protected; the base's is public.
        if (fromContent)
            wanted = std::max(wanted, static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column));
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
    }
    int needed = view.frameWidth() * 2 + view.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column)) needed += header->sectionSize(column);
    const int missing = needed - view.width();
    if (missing <= 0) return;
    const QScreen* screen = dialog.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, dialog.width() + missing, dialog.height());
    const int width = std::min(dialog.width() + missing, room.width());
    if (dialog.isVisible()) {
        // Grow about the middle, and stay on the screen.
        const int left = std::clamp(dialog.x() - (width - dialog.width()) / 2, room.left(), room.right() + 1 - width);
        dialog.move(left, dialog.y());
    }
    dialog.resize(width, dialog.height());
}

}  // namespace

void KeepColumnsReadable(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return;  // a dialog without the details view
    // Sized before it shows, from sample texts, so it opens whole and in place.
    if (dialog.layout()) dialog.layout()->activate();
    FitColumns(dialog, *view, false);
    // The model reads folders in the background; a folder may hold wider texts.
    QObject::connect(
        model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, view] { FitColumns(dialog, *view, true); },
        Qt::QueuedConnection);
}

}  // namespace kernmark::ui
