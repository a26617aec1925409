#pragma once
// The program's one window: the shapefile name, the decimals choice, the
// choice of the label point and the run button. It is a thin shell over the
// conversion run, which it serves as RunUserInterface, and it closes as soon
// as a run has finished.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "conversion/RunUserInterface.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPrefixComboBox;
namespace Ui {
class KernmarkF;
}

class TKernmarkF : public QWidget, public kernmark::RunUserInterface {
public:
    // Shows the per-shape notice and waits until it is dismissed.
    using NoticeBox = std::function<void(QWidget* owner, const QString& text)>;
    // Shows why the settings could not be saved and asks whether to close
    // anyway; true closes.
    using CloseQuestion = std::function<bool(QWidget* owner, const QString& error)>;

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
    QCheckBox* CheckBox1;  // the label point instead of the table's

    // For tests: boxes that do not wait for a person.
    void SetNoticeBox(NoticeBox box) { noticeBox_ = std::move(box); }
    void SetCloseQuestion(CloseQuestion question) { closeQuestion_ = std::move(question); }

    void SetScaleCaption(const std::string& caption) override;
    void ShowFailureNotice(const std::string& text, int shapeNumber) override;
    int DigitsSetting() override;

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

    std::unique_ptr<Ui::KernmarkF> form_;
    NoticeBox noticeBox_;
    CloseQuestion closeQuestion_;
    QString runCaption_;      // Button2's caption while the window is idle
    QString lastChosenFile_;  // once set, OpenDialog1 opens here, not on the text of Edit1
    bool placed_ = false;
};

// "ＭＳ Ｐゴシック" at 12 pixels; where that family is missing, a Japanese
// proportional gothic from the system takes its place.
QFont KernmarkFont();
