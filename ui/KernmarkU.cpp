#include "KernmarkU.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <limits>
#include <optional>

#include "DroppedFile.h"
#include "HandlerErrors.h"
#include "MessageBoxes.h"
#include "OpenDialogColumns.h"
#include "PrefixComboBox.h"
#include "Settings.h"
#include "WindowPlacement.h"
#include "conversion/MakeCenterTable.h"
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
      closeQuestion_(kernmark::ui::AskToCloseWithoutSaving) {
    setFont(KernmarkFont());
    form_->setupUi(this);
    Label1 = form_->Label1;
    Edit1 = form_->Edit1;
    Button1 = form_->Button1;
    Label3 = form_->Label3;
    Label2 = form_->Label2;
    Button2 = form_->Button2;
    ComboBox1 = form_->ComboBox1;
    CheckBox1 = form_->CheckBox1;
    runCaption_ = Button2->text();

    setFixedSize(501, 121);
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
        RunHandler([this] { Button2Click(); });
        // However the run ended, the window is idle again and may run again.
        Button2->setText(runCaption_);
    });

    RunHandler([this] { FormCreate(); });
    // Absolute, because the name is remembered and the next start may be
    // in another folder.
    if (!fileToOpen.isEmpty()) Edit1->setText(QDir::cleanPath(QFileInfo(fileToOpen).absoluteFilePath()));
}

TKernmarkF::~TKernmarkF() = default;

void TKernmarkF::FormCreate() {
    Label2->clear();
    FitToText(Label2);
    const kernmark::ui::TRememberedSettings settings = kernmark::ui::LoadSettings(kernmark::ui::SettingsFilePath());
    Edit1->setText(QString::fromStdString(settings.name));
    // No range test: an index outside the list leaves no entry selected.
    ComboBox1->setCurrentIndex(settings.keta);
    CheckBox1->setChecked(settings.labelPlacement);
}

QStringList TKernmarkF::OpenDialogFilters() {
    return {QStringLiteral("シェープファイル (*.shp)"), QStringLiteral("すべてのファイル (*)")};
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
    Button2->setText(QStringLiteral("実行中"));
    // Let the new caption be painted: the run keeps the window busy.
    QCoreApplication::processEvents();
    const kernmark::Placement placement = CheckBox1->isChecked() ? kernmark::Placement::Label
                                                                 : kernmark::Placement::Table;
    kernmark::MakeCenterTable(Edit1->text().toStdString(), *this, kernmark::RunLimits::Fixed, placement);
    close();
}

void TKernmarkF::FormClose() {
    kernmark::ui::SaveSettings(kernmark::ui::SettingsFilePath(),
                               {Edit1->text().toStdString(), ComboBox1->currentIndex(), CheckBox1->isChecked()});
}

void TKernmarkF::SetScaleCaption(const std::string& caption) {
    Label2->setText(QString::fromStdString(caption));
    FitToText(Label2);
}

void TKernmarkF::ShowFailureNotice(const std::string& text, int /*shapeNumber*/) {
    noticeBox_(this, QString::fromStdString(text));
}

int TKernmarkF::DigitsSetting() { return ComboBox1->currentIndex(); }

void TKernmarkF::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) move(kernmark::ui::DesktopCentre(screen->virtualSize(), frameGeometry().size()));
    }
    QWidget::showEvent(event);
}

void TKernmarkF::dragEnterEvent(QDragEnterEvent* event) {
    if (kernmark::ui::DroppedFileName(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TKernmarkF::dropEvent(QDropEvent* event) {
    const QString name = kernmark::ui::DroppedFileName(event->mimeData());
    if (name.isEmpty()) {
        event->ignore();  // refused: the source keeps what it offered
        return;
    }
    Edit1->setText(name);
    event->acceptProposedAction();
}

void TKernmarkF::closeEvent(QCloseEvent* event) {
    // A save that fails asks first: the user may leave without the settings,
    // or stay, mend the file and close again.
    const std::optional<QString> error = kernmark::ui::HandlerError([this] { FormClose(); });
    event->setAccepted(!error || closeQuestion_(this, *error));
}
