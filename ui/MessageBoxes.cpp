#include "MessageBoxes.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ApplicationTitle.h"

namespace kernmark::ui {

namespace {

QScreen* ScreenOf(const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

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
    return std::make_unique<QMessageBox>(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text,
                                         QMessageBox::Ok, owner);
}

void ShowErrorBox(const QString& text) { MakeErrorBox(text, QApplication::activeWindow())->exec(); }

}  // namespace kernmark::ui
