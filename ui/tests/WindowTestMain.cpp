// The window tests need a QApplication; listing them does not, so test
// discovery works without any display.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "ui/ApplicationTitle.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kernmark::ui::kApplicationTitle));
    // As the program does; the dialog tests read its texts.
    if (!kernmark::ui::InstallJapaneseTranslations(application)) {
        std::fprintf(stderr, "Qt's Japanese translation (qtbase_ja.qm, package qt6-translations-l10n) is missing\n");
        return 1;
    }
    // The tests close windows and go on.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
