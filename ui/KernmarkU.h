#pragma once
// The program's one window: the shapefile name, the decimals choice, the
// choice of the label point, the run button and the run's progress. It is a
// thin shell over the conversion run, which goes on on a thread of its own
// (TBackgroundRun) while the window repaints and answers, and it closes as
// soon as a run has finished.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TPrefixComboBox;
namespace Ui {
class KernmarkF;
}
namespace kernmark::ui {
class TBackgroundRun;
}

class TKernmarkF : public QWidget {
public:
    // Shows the per-shape notice and waits until it is dismissed.
    using NoticeBox = std::function<void(QWidget* owner, const QString& text)>;
    // Shows why the settings could not be saved and asks whether to close
    // anyway; true closes.
    using CloseQuestion = std::function<bool(QWidget* owner, const QString& error)>;
    // Asks whether to stop the run the window is closed during; true stops it.
    using StopQuestion = std::function<bool(QWidget* owner)>;

    // Builds the form from its description and runs FormCreate. A file
    // named on the command line then takes the remembered name's place.
    explicit TKernmarkF(QWidget* parent = nullptr, const QString& fileToOpen = {});
    ~TKernmarkF() override;

    // The controls, owned by the window.
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QLabel* Label3;
    QLabel* Label2;
    QPushButton* Button2;
    TPrefixComboBox* ComboBox1;
    QComboBox* ComboBox2;        // the placement: the table's point, the label's circle, the text's box
    QProgressBar* ProgressBar1;  // the shapes done of a run going on, or of the last one

    // For tests: boxes that do not wait for a person.
    void SetNoticeBox(NoticeBox box) { noticeBox_ = std::move(box); }
    void SetCloseQuestion(CloseQuestion question) { closeQuestion_ = std::move(question); }
    void SetStopQuestion(StopQuestion question) { stopQuestion_ = std::move(question); }

    // The digits a run started now would write, asked of the control.
    int DigitsSetting() const;
    // Whether a run goes on; the controls are disabled while it does.
    bool Running() const { return run_ != nullptr; }

    // OpenDialog1's file types, the first one chosen.
    static QStringList OpenDialogFilters();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void FormClose();

    // What the run asks of the window, on the window's thread.
    void SetScaleCaption(const QString& caption);
    void ShowFailureNotice(const QString& text);
    void RunEnded(int runNumber);

    void SetRunning(bool running);
    void ClearProgress();
    void ShowProgress();
    // Asked when the window is closed during a run; true when it may close,
    // the run being stopped.
    bool StopRunToClose();

    std::unique_ptr<Ui::KernmarkF> form_;
    NoticeBox noticeBox_;
    CloseQuestion closeQuestion_;
    StopQuestion stopQuestion_;
    QString runCaption_;      // Button2's caption while the window is idle
    QString lastChosenFile_;  // once set, OpenDialog1 opens here, not on the text of Edit1
    bool placed_ = false;

    QTimer progressTimer_;  // reads the run's count, ten times a second
    QPointer<QWidget> focusBeforeRun_;
    int runNumber_ = 0;  // tells the end of the current run from one stopped before it
    bool askingToStop_ = false;
    bool endedWhileAsking_ = false;
    // Last, so that it is gone (its thread joined) before anything it calls.
    std::unique_ptr<kernmark::ui::TBackgroundRun> run_;
};

// "ＭＳ Ｐゴシック" at 12 pixels; where that family is missing, a Japanese
// proportional gothic from the system takes its place.
QFont KernmarkFont();
