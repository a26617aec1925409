#include "KernmarkU.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <exception>
#include <limits>
#include <optional>

#include "BackgroundRun.h"
#include "DroppedFile.h"
#include "HandlerErrors.h"
#include "MessageBoxes.h"
#include "OpenDialogColumns.h"
#include "PrefixComboBox.h"
#include "Settings.h"
#include "WindowPlacement.h"
#include "conversion/AvailableCores.h"
#include "conversion/MakeCenterTable.h"
#include "input/SourceModule.h"
#include "ui_KernmarkU.h"

using kernmark::ui::RunHandler;

namespace {

// Labels keep their corner and take the size of their text.
void FitToText(QLabel* label) { label->resize(label->sizeHint()); }

}  // namespace

QFont KernmarkFont() {
    QFont font;
    // IPA P Gothic was drawn to the metrics of the first family, so the
    // layout holds; further fall-backs come from fontconfig.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    return font;
}

TKernmarkF::TKernmarkF(QWidget* parent, const QString& fileToOpen)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(std::make_unique<Ui::KernmarkF>()),
      noticeBox_(kernmark::ui::ShowNoticeBox),
      closeQuestion_(kernmark::ui::AskToCloseWithoutSaving),
      stopQuestion_(kernmark::ui::AskToStopRun) {
    setFont(KernmarkFont());
    form_->setupUi(this);
    Label1 = form_->Label1;
    Edit1 = form_->Edit1;
    Button1 = form_->Button1;
    Label3 = form_->Label3;
    Label2 = form_->Label2;
    Button2 = form_->Button2;
    ComboBox1 = form_->ComboBox1;
    ComboBox2 = form_->ComboBox2;
    ProgressBar1 = form_->ProgressBar1;
    runCaption_ = Button2->text();

    setFixedSize(501, 148);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Edit1->setMaxLength(std::numeric_limits<int>::max());
    for (QLabel* label : {Label1, Label2, Label3}) FitToText(label);
    Edit1->setFocus();  // the first control in tab order gets the focus when the window becomes active

    // A file dropped anywhere on the window names the shapefile; the text
    // fields would otherwise take a dropped file as its URL's text.
    setAcceptDrops(true);
    Edit1->setAcceptDrops(false);
    if (ComboBox1->lineEdit()) ComboBox1->lineEdit()->setAcceptDrops(false);

    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        // A run that could not even start leaves the window idle.
        if (!RunHandler([this] { Button2Click(); })) SetRunning(false);
    });

    // The count is polled rather than sent: a million shapes would flood the
    // event loop that also paints the window.
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
    ClearProgress();

    RunHandler([this] { FormCreate(); });
    // Absolute, because the name is remembered and the next start may be
    // in another folder.
    if (!fileToOpen.isEmpty()) Edit1->setText(QDir::cleanPath(QFileInfo(fileToOpen).absoluteFilePath()));
}

TKernmarkF::~TKernmarkF() {
    // Stopped and joined before the controls it reports to go.
    run_.reset();
}

void TKernmarkF::FormCreate() {
    Label2->clear();
    FitToText(Label2);
    const kernmark::ui::TRememberedSettings settings = kernmark::ui::LoadSettings(kernmark::ui::SettingsFilePath());
    Edit1->setText(QString::fromStdString(settings.name));
    // No range test: an index outside the list leaves no entry selected.
    ComboBox1->setCurrentIndex(settings.keta);
    ComboBox2->setCurrentIndex(kernmark::ui::PlacementKind(settings.placement));
}

QStringList TKernmarkF::OpenDialogFilters() {
    QString gdal;
    for (const std::string& extension : kernmark::GdalExtensions())
        gdal += (gdal.isEmpty() ? "*." : " *.") + QString::fromStdString(extension);
    return {QStringLiteral("シェープファイル (*.shp)"), QStringLiteral("GeoPackage などの GIS ファイル (%1)").arg(gdal),
            QStringLiteral("すべてのファイル (*)")};
}

void TKernmarkF::Button1Click() {
    // OpenDialog1: no title of ours, and any name is accepted, whether it
    // exists or not. Qt's own dialog, not the desktop's: only it follows the
    // Japanese translation whatever the user's locale.
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(OpenDialogFilters());
    // The kind of file last worked on is listed, not hidden behind the shapefiles'.
    const QString named = lastChosenFile_.isEmpty() ? Edit1->text() : lastChosenFile_;
    if (kernmark::GoesToGdal(named.toStdString())) dialog.selectNameFilter(OpenDialogFilters().value(1));
    kernmark::ui::KeepColumnsReadable(dialog);
    if (!lastChosenFile_.isEmpty()) {
        dialog.selectFile(lastChosenFile_);
    } else if (!Edit1->text().isEmpty()) {
        // A Linux dialog remembers no folder between starts, and the window
        // closes after every run: the file last worked on shows the way.
        dialog.setDirectory(QFileInfo(Edit1->text()).absolutePath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    lastChosenFile_ = dialog.selectedFiles().constFirst();
    Edit1->setText(lastChosenFile_);
}

void TKernmarkF::Button2Click() {
    // Read once, here: the controls may not change what a run writes halfway.
    const int digits = DigitsSetting();
    const kernmark::Placement placement = kernmark::ui::PlacementOfKind(ComboBox2->currentIndex());
    // A file in longitude and latitude is measured on the ground, as
    // kernmark-cli measures it by default, so that the window and the
    // command put a label at the same point; the plane measure is the
    // command's option for the old tables.
    const kernmark::RunSettings settings{kernmark::RunLimits::Fixed, placement, kernmark::AvailableCores(), nullptr,
                                         kernmark::Measure::Ground};
    const int runNumber = ++runNumber_;
    ClearProgress();
    SetRunning(true);
    run_ = std::make_unique<kernmark::ui::TBackgroundRun>(
        Edit1->text().toStdString(), settings, digits,
        kernmark::ui::TBackgroundRun::Window{
            this, [this](const QString& caption) { SetScaleCaption(caption); },
            [this](const QString& text, int /*shapeNumber*/) { ShowFailureNotice(text); },
            [this, runNumber] { RunEnded(runNumber); }});
    progressTimer_.start();
}

void TKernmarkF::RunEnded(int runNumber) {
    // The end of a run the window stopped itself, or of one whose end waits
    // for the answer to the question asked on closing.
    if (runNumber != runNumber_ || !run_) return;
    if (askingToStop_) {
        endedWhileAsking_ = true;
        return;
    }
    progressTimer_.stop();
    ShowProgress();
    const std::exception_ptr ending = run_->Finish();
    run_.reset();
    if (!ending) {
        SetRunning(false);
        close();
        return;
    }
    // Shown as any handler's error is, on this thread, before the window is
    // idle again.
    RunHandler([&] {
        try {
            std::rethrow_exception(ending);
        } catch (const kernmark::RunCancelled&) {
            // Only the window cancels, and it has said why.
        }
    });
    SetRunning(false);
}

void TKernmarkF::SetRunning(bool running) {
    if (running) focusBeforeRun_ = QApplication::focusWidget();
    for (QWidget* control : std::initializer_list<QWidget*>{Edit1, Button1, Button2, ComboBox1, ComboBox2})
        control->setEnabled(!running);
    Button2->setText(running ? QStringLiteral("実行中") : runCaption_);
    // A disabled control loses the focus; the user takes up where he was.
    if (!running && focusBeforeRun_) focusBeforeRun_->setFocus();
}

void TKernmarkF::ClearProgress() {
    // Empty, and without a figure, until a run gives it a count.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

void TKernmarkF::ShowProgress() {
    if (!run_) return;
    const kernmark::ui::TBackgroundRun::Progress progress = run_->CurrentProgress();
    if (progress.total <= 0) return;  // the rows have not started
    ProgressBar1->setRange(0, progress.total);
    ProgressBar1->setValue(progress.done);
    ProgressBar1->setTextVisible(true);
}

void TKernmarkF::FormClose() {
    kernmark::ui::SaveSettings(kernmark::ui::SettingsFilePath(),
                               {Edit1->text().toStdString(), ComboBox1->currentIndex(),
                                kernmark::ui::PlacementOfKind(ComboBox2->currentIndex())});
}

void TKernmarkF::SetScaleCaption(const QString& caption) {
    Label2->setText(caption);
    FitToText(Label2);
}

void TKernmarkF::ShowFailureNotice(const QString& text) {
    // The run waits at the shape the notice is about: the bar shows where.
    ShowProgress();
    noticeBox_(this, text);
}

int TKernmarkF::DigitsSetting() const { return ComboBox1->currentIndex(); }

void TKernmarkF::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) move(kernmark::ui::DesktopCentre(screen->virtualSize(), frameGeometry().size()));
    }
    QWidget::showEvent(event);
}

void TKernmarkF::dragEnterEvent(QDragEnterEvent* event) {
    // The name cannot change under a run going on.
    if (run_ || kernmark::ui::DroppedFileName(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TKernmarkF::dropEvent(QDropEvent* event) {
    const QString name = run_ ? QString() : kernmark::ui::DroppedFileName(event->mimeData());
    if (name.isEmpty()) {
        event->ignore();  // refused: the source keeps what it offered
        return;
    }
    Edit1->setText(name);
    event->acceptProposedAction();
}

void TKernmarkF::closeEvent(QCloseEvent* event) {
    if (run_ && !StopRunToClose()) {
        event->ignore();
        return;
    }
    // A save that fails asks first: the user may leave without the settings,
    // or stay, mend the file and close again.
    const std::optional<QString> error = kernmark::ui::HandlerError([this] { FormClose(); });
    event->setAccepted(!error || closeQuestion_(this, *error));
}

bool TKernmarkF::StopRunToClose() {
    if (askingToStop_) return false;  // asked already, the answer not yet given
    askingToStop_ = true;
    const bool stop = stopQuestion_(this);
    askingToStop_ = false;
    if (!stop) {
        // A run that ended while the question was open ends now, as it would have.
        if (endedWhileAsking_) {
            endedWhileAsking_ = false;
            QMetaObject::invokeMethod(
                this, [this, runNumber = runNumber_] { RunEnded(runNumber); }, Qt::QueuedConnection);
        }
        return false;
    }
    endedWhileAsking_ = false;
    run_->Cancel();
    // A notice the run waited on has nothing more to say.
    for (kernmark::ui::TNoticeBox* box : findChildren<kernmark::ui::TNoticeBox*>()) box->done(QDialog::Rejected);
    progressTimer_.stop();
    // Whatever the run ended with (a cancel, an error, or a table it finished
    // first) is not shown: the user chose to leave.
    run_->Finish();
    run_.reset();
    SetRunning(false);
    return true;
}
