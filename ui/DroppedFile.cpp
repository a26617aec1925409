#include "DroppedFile.h"

#include <QMimeData>
#include <QUrl>

namespace kernmark::ui {

QString DroppedFileName(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QUrl& url = urls.front();
    // Another machine's file would read as a network path ("//host/...").
    if (url.host().isEmpty()) return url.toLocalFile();
    if (url.host() == QStringLiteral("localhost")) return url.path();
    return {};
}

}  // namespace kernmark::ui
