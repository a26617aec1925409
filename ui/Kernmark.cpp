// kernmark: the window program. It reads no command line: the toolkit gets
// only the program name.

#include <QApplication>

#include "ApplicationTitle.h"
#include "KernmarkU.h"
#include "conversion/StandardOutput.h"

int main(int, char** argv) {
    kernmark::PrepareProcessStreams();

    static int toolkitArgc = 1;
    static char* toolkitArgv[] = {argv[0], nullptr};
    QApplication application(toolkitArgc, toolkitArgv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kernmark::ui::kApplicationTitle));

    TKernmarkF form;
    form.show();
    application.exec();
    return 0;
}
