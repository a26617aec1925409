// kernmark: the window program.
//
//   kernmark [--help|--version] [FILE]
//
// The command line is read here and the toolkit gets only the program name,
// so no toolkit option can change how the window looks or behaves.

#include <QApplication>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ApplicationIcon.h"
#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "KernmarkU.h"
#include "NoDisplay.h"
#include "Translations.h"
#include "conversion/StandardOutput.h"

int main(int argc, char** argv) {
    kernmark::PrepareProcessStreams();

    using kernmark::ui::TCommandLine;
    const TCommandLine line = kernmark::ui::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case TCommandLine::Action::ShowHelp: return kernmark::PrintInformation("kernmark", kernmark::ui::kHelpText);
        case TCommandLine::Action::ShowVersion:
            return kernmark::PrintInformation("kernmark", "kernmark " KERNMARK_VERSION "\n");
        case TCommandLine::Action::UsageError:
            std::cerr << "kernmark: " << line.problem << "\n" << kernmark::ui::kUsageLine;
            return kernmark::ui::kUsageStatus;
        case TCommandLine::Action::OpenWindow: break;
    }

    static int toolkitArgc = 1;
    static char* toolkitArgv[] = {argv[0], nullptr};
    std::optional<kernmark::ui::TDisplayGuard> displayGuard(std::in_place);
    QApplication application(toolkitArgc, toolkitArgv);
    displayGuard.reset();
    // The window's class (WM_CLASS, Wayland app id) and the desktop entry
    // must agree, or a task bar shows the window apart from its entry.
    QApplication::setApplicationName(QStringLiteral("kernmark"));
    QApplication::setDesktopFileName(QStringLiteral("kernmark"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(kernmark::ui::kApplicationTitle));
    QApplication::setWindowIcon(kernmark::ui::ApplicationIcon());
    kernmark::ui::InstallJapaneseTranslations(application);

    TKernmarkF form(nullptr, QString::fromLocal8Bit(line.file.c_str()));
    form.show();
    application.exec();
    return 0;
}
