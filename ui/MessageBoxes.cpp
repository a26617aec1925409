#include "MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

#include "ApplicationTitle.h"

namespace kernmark::ui {

namespace {

QScreen* ScreenOf(const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// A strut that keeps a layout at least `width` wide.
QSpacerItem* WidthStrut(int width) { return new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum); }

}  // namespace

int WidthForTitle(const QWidget& box) {
    // The title bar's font and buttons are the window manager's, unknown
    // here. Half as much again as the title in the box's bold font, and four
    // buttons a line high, cover the usual desktops (openbox's default theme
    // was the tightest tried).
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(QString::fromUtf8(kApplicationTitle)) * 3 / 2 + 4 * (metrics.height() + 8);
}

TNoticeBox::TNoticeBox(const QString& text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QString::fromUtf8(kApplicationTitle));

    label_ = new QLabel(text, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The text takes its natural width up to half the screen, and wraps there.
    const QRect screen = ScreenOf(owner)->geometry();
    const int natural = label_->fontMetrics().horizontalAdvance(text);
    const int textWidth = std::max(1, std::min(natural, screen.width() / 2));
    label_->setFixedSize(textWidth, label_->heightForWidth(textWidth));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addLayout(buttons);
    layout->addItem(WidthStrut(WidthForTitle(*this)));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}

void TNoticeBox::reject() { ok_->click(); }

void ShowNoticeBox(QWidget* owner, const QString& text) {
    TNoticeBox box(text, owner);
    box.exec();
}

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& text, QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                                             QMessageBox::Ok, owner);
    // The box sizes itself to its layout when shown, so the strut goes there.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(WidthStrut(WidthForTitle(*box)), grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void ShowErrorBox(const QString& text) { MakeErrorBox(text, QApplication::activeWindow())->exec(); }

namespace {

// はい / いいえ with いいえ for Enter and Esc: what the question would undo
// (the settings, a long run) is kept unless chosen.
void AskYesOrNo(QMessageBox& box) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Spelled out: Qt's translation adds an accelerator mark, "はい(&Y)".
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
}

}  // namespace

std::unique_ptr<QMessageBox> MakeCloseWithoutSavingBox(const QString& error, QWidget* owner) {
    auto box = MakeErrorBox(error + QLatin1Char('\n') + QString::fromUtf8(kCloseWithoutSavingQuestion), owner);
    AskYesOrNo(*box);
    return box;
}

std::unique_ptr<QMessageBox> MakeStopRunBox(QWidget* owner) {
    auto box = MakeErrorBox(QString::fromUtf8(kStopRunQuestion), owner);
    box->setIcon(QMessageBox::Question);
    AskYesOrNo(*box);
    return box;
}

bool AskToStopRun(QWidget* owner) { return MakeStopRunBox(owner)->exec() == QMessageBox::Yes; }

bool AskToCloseWithoutSaving(QWidget* owner, const QString& error) {
    return MakeCloseWithoutSavingBox(error, owner)->exec() == QMessageBox::Yes;
}

}  // namespace kernmark::ui
