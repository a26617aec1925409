#pragma once

class QCoreApplication;

namespace kernmark::ui {

// Makes the toolkit's own texts (the open-file dialog, standard buttons)
// Japanese like the rest of the window, whatever the user's locale. Returns
// false when Qt's Japanese translation is not installed; the texts then stay
// English.
bool InstallJapaneseTranslations(QCoreApplication& application);

}  // namespace kernmark::ui
