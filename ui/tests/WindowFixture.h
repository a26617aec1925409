#pragma once
// For tests that open the real window: settings in a scratch folder, and
// the error box replaced by a recorder, so no test waits for a person.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <QTest>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "testsupport/ScratchDir.h"
#include "ui/HandlerErrors.h"
#include "ui/KernmarkU.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kernmark::ui::testing {

// Types `text` into `widget` one key at a time, as a keyboard or an input
// method would deliver it; "\b" is Backspace.
inline void TypeInto(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c == u'\b') {
            QTest::keyClick(widget, Qt::Key_Backspace);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // No key code stands for "３"; the text is what counts.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseConfigFolder(config.path());
        SetErrorBox([this](const QString& text) { errorBoxes.push_back(text); });
    }
    void TearDown() override { SetErrorBox({}); }

    static void UseConfigFolder(const std::string& folder) { qputenv("XDG_CONFIG_HOME", folder.c_str()); }
    std::string IniPath() const { return config / "win.ini"; }

    // A new window, shown, with notices recorded instead of shown, the
    // question after a failed save answered from `closeAnswers` and the one
    // on closing during a run from `stopAnswers` (いいえ once they run out).
    std::unique_ptr<TKernmarkF> OpenWindow(const QString& fileToOpen = {}) {
        auto window = std::make_unique<TKernmarkF>(nullptr, fileToOpen);
        window->SetNoticeBox([this](QWidget*, const QString& text) { notices.push_back(text); });
        window->SetCloseQuestion([this](QWidget*, const QString& error) {
            closeQuestions.push_back(error);
            if (closeAnswers.empty()) return false;
            const bool answer = closeAnswers.front();
            closeAnswers.pop_front();
            return answer;
        });
        window->SetStopQuestion([this](QWidget*) {
            ++stopQuestions;
            if (stopAnswers.empty()) return false;
            const bool answer = stopAnswers.front();
            stopAnswers.pop_front();
            return answer;
        });
        window->show();
        return window;
    }

    kernmark::testing::ScratchDir config;
    kernmark::testing::ScratchDir data;
    std::vector<QString> errorBoxes;
    std::vector<QString> notices;
    std::vector<QString> closeQuestions;
    std::deque<bool> closeAnswers;
    int stopQuestions = 0;
    std::deque<bool> stopAnswers;
};

// Presses 作成実行 and waits, answering the window, until the run it started
// has ended and what its end shows has been shown.
inline void RunToTheEnd(TKernmarkF& w) {
    w.Button2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Running(); }, 30000));
}

}  // namespace kernmark::ui::testing
