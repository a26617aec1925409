#pragma once

#include <QString>

class QMimeData;

namespace kernmark::ui {

// The local path of what was dropped, when it is exactly one local file or
// folder (a file manager drops a file:// URL); empty for anything else:
// text, a web address, several files.
QString DroppedFileName(const QMimeData* data);

}  // namespace kernmark::ui
