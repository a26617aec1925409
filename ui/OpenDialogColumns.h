#pragma once

class QFileDialog;

namespace kernmark::ui {

// Qt's own open dialog sizes its size, type and date columns for sample
// texts ("128.88 GB", "10/29/81 02:02PM") that are narrower than what it
// then shows in many locales, and cuts them to a few characters while room
// is left over. This widens those columns to what the folder shown holds,
// whenever a folder has been read, and the dialog with them, within the
// screen, so every column reads whole.
void KeepColumnsReadable(QFileDialog& dialog);

}  // namespace kernmark::ui
