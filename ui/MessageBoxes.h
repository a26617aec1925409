#pragma once
// The boxes the program shows: the notice a run shows for a shape without an
// inside point, the box for an error that stopped a handler, and the two
// questions asked on closing.
// They are built and shown in separate steps so tests can look at a box
// without waiting on it.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QMessageBox;
class QPushButton;
class QScreen;

namespace kernmark::ui {

// Application title, the text word-wrapped to at most half the screen's
// width, no icon, one "OK" button that both Enter and Esc press; centred on
// the screen.
class TNoticeBox : public QDialog {
public:
    TNoticeBox(const QString& text, QWidget* owner);

    QLabel* TextLabel() const { return label_; }
    QPushButton* OkButton() const { return ok_; }

    void reject() override;  // Esc and the title bar's close button press OK

private:
    QLabel* label_;
    QPushButton* ok_;
};

// Shows a TNoticeBox and waits until it is dismissed.
void ShowNoticeBox(QWidget* owner, const QString& text);

// The standard critical box: application title, error icon, OK.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& text, QWidget* owner);

// Shows MakeErrorBox over the active window and waits until it is dismissed.
void ShowErrorBox(const QString& text);

// Asked when the settings could not be saved on closing, so that a file the
// user may not write never traps the window.
inline constexpr const char* kCloseWithoutSavingQuestion = "設定を保存せずに終了しますか？";

// The error box of a failed save with the question under its text, and
// はい / いいえ instead of OK; いいえ (also Enter and Esc) keeps the window.
std::unique_ptr<QMessageBox> MakeCloseWithoutSavingBox(const QString& error, QWidget* owner);

// Shows MakeCloseWithoutSavingBox and waits; true when the answer is はい.
bool AskToCloseWithoutSaving(QWidget* owner, const QString& error);

// Asked when the window is closed while a run goes on.
inline constexpr const char* kStopRunQuestion = "処理を中止しますか？";

// The question with はい / いいえ; いいえ (also Enter and Esc) lets the run go on.
std::unique_ptr<QMessageBox> MakeStopRunBox(QWidget* owner);

// Shows MakeStopRunBox and waits; true when the answer is はい.
bool AskToStopRun(QWidget* owner);

// The width below which a window manager cuts the application title of a
// box ("カー…ーク"): both boxes are at least this wide.
int WidthForTitle(const QWidget& box);

}  // namespace kernmark::ui
