/*
 * Checks the dialogs shown when something is refused, fails or is about to be abandoned: their
 * texts, icons, buttons, keys and size, and the route from a thrown exception to an error text.
 * Boxes are built, shown and sent key events directly, and their result is read afterwards, so no
 * test blocks in a modal loop. The handler tests swap the function that displays errors for one
 * that records them, and judge RunHandler by its return value and the recorded strings.
 */
#include "ui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <new>

#include "conversion/MakeCenterTable.h"
#include "conversion/StandardOutput.h"
#include "geometry/RunError.h"
#include "testsupport/ScratchDir.h"
#include "testsupport/ShapeFileWriter.h"
#include "ui/HandlerErrors.h"

namespace kernmark::ui {
namespace {

TEST(NoticeBox, TitleNoIconOneOkButton) {
    TNoticeBox box(QString::fromUtf8(kNoCenterNotice), nullptr);
    EXPECT_EQ(box.windowTitle(), "カーンマーク");
    EXPECT_EQ(box.TextLabel()->text(), QString::fromUtf8(kNoCenterNotice));
    EXPECT_TRUE(box.TextLabel()->pixmap().isNull());
    EXPECT_EQ(box.findChildren<QLabel*>().size(), 1);  // nothing beside the text, no icon
    const auto buttons = box.findChildren<QPushButton*>();
    // Stops the test here on a wrong count, because front() on an empty list would be undefined.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text(), "OK");
}

TEST(NoticeBox, EnterAndEscBothPressOk) {
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
    // Each gets its own box, since the key closes it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        TNoticeBox box("text", nullptr);
        // Counting clicks shows that Esc goes through the button. A plain QDialog would reject on
        // Esc, with no click and the result Rejected.
        QSignalSpy pressed(box.OkButton(), &QPushButton::clicked);
        box.show();
        QTest::keyClick(&box, key);
        EXPECT_EQ(pressed.count(), 1) << key;
        EXPECT_EQ(box.result(), QDialog::Accepted) << key;
        EXPECT_FALSE(box.isVisible()) << key;
    }
}

TEST(NoticeBox, WrapsAtHalfTheScreenAndSitsInItsCentre) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QString longText;
    // On one line the text is at least two screens wide. With a screen of 800 pixels that is 1600
    // or more, so lines of at most 400 need about four rows, and the check for three leaves some
    // room.
    while (QFontMetrics(QApplication::font()).horizontalAdvance(longText) < screen.width() * 2)
        longText += QString::fromUtf8(kNoCenterNotice);

    TNoticeBox wide(longText, nullptr);
    EXPECT_LE(wide.TextLabel()->width(), screen.width() / 2);
    // Wrapped lines need not fill the limit exactly, so a shortfall of less than 40 pixels is
    // accepted. At a screen width of 800 the label must be 361 to 400 wide.
    EXPECT_GT(wide.TextLabel()->width(), screen.width() / 2 - 40);
    EXPECT_GE(wide.TextLabel()->height(), 3 * wide.TextLabel()->fontMetrics().height());
    // Centres are whole pixels, so an odd and an even size can differ by one.
    EXPECT_LE(std::abs(wide.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(wide.geometry().center().y() - screen.center().y()), 1);

    // Short text must shrink the box to one line instead of leaving it at the wrapping width.
    TNoticeBox narrow("OK?", nullptr);
    EXPECT_LT(narrow.TextLabel()->width(), screen.width() / 4);
    EXPECT_EQ(narrow.TextLabel()->height(), narrow.TextLabel()->fontMetrics().height());
}

TEST(ErrorBox, CriticalWithTitleAndOk) {
    const auto box = MakeErrorBox("範囲チェックエラー.", nullptr);
    EXPECT_EQ(box->windowTitle(), "カーンマーク");
    EXPECT_EQ(box->text(), "範囲チェックエラー.");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}

// Both questions asked on closing: いいえ unless chosen.
TEST(ClosingQuestions, TheirTextAndNoByDefault) {
    // Holds factories instead of boxes, because each key below closes the box it is sent to.
    const struct {
        const char* what;
        std::function<std::unique_ptr<QMessageBox>()> make;
        QString text;
        QMessageBox::Icon icon;
    } boxes[] = {
        {"close without saving", [] { return MakeCloseWithoutSavingBox("win.ini に書き込めません.", nullptr); },
         "win.ini に書き込めません.\n設定を保存せずに終了しますか？", QMessageBox::Critical},
        {"stop the run", [] { return MakeStopRunBox(nullptr); }, "処理を中止しますか？", QMessageBox::Question},
    };
    // Return and Esc must both land on No, while Yes takes a deliberate move: Tab shifts the focus
    // to it and Space presses it.
    const struct {
        Qt::Key key;  // after Tab, when `tab`
        bool tab;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {Qt::Key_Return, false, QMessageBox::No},
        {Qt::Key_Escape, false, QMessageBox::No},
        {Qt::Key_Space, true, QMessageBox::Yes},
    };
    for (const auto& b : boxes) {
        for (const auto& c : cases) {
            const auto box = b.make();
            EXPECT_EQ(box->windowTitle(), "カーンマーク") << b.what;
            EXPECT_EQ(box->text(), b.text) << b.what;
            EXPECT_EQ(box->icon(), b.icon) << b.what;
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No) << b.what;
            EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "はい") << b.what;
            EXPECT_EQ(box->button(QMessageBox::No)->text(), "いいえ") << b.what;
            box->show();
            // The window system shows a window asynchronously, and the keys below go to the focus
            // widget, so the window has to be up first.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
            if (c.tab) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The focus is asked for again because Tab has just moved it. If no widget has it, the
            // box itself receives the key.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.get(), c.key);
            EXPECT_EQ(box->result(), c.answer) << b.what << " " << c.key;
        }
    }
}

TEST(BothBoxes, WideEnoughForTheirTitleWhateverTheText) {
    // Shown, because the error box sizes itself only then.
    const auto error = MakeErrorBox("I/O エラー (105)", nullptr);
    error->show();
    EXPECT_GE(error->width(), WidthForTitle(*error));
    TNoticeBox notice("OK?", nullptr);
    notice.show();
    EXPECT_GE(notice.width(), WidthForTitle(notice));
    // The title needs more than itself: the window manager's buttons sit beside it.
    const int title = QFontMetrics(notice.font()).horizontalAdvance("カーンマーク");
    EXPECT_GT(WidthForTitle(notice), title + 50);
}

class HandlerErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetErrorBox([this](const QString& text) { boxes.push_back(text); });
    }
    // The recorder captures this fixture, which is destroyed after the test, so it must not stay
    // installed.
    void TearDown() override { SetErrorBox({}); }
    std::vector<QString> boxes;
};

TEST_F(HandlerErrorsTest, EachKindOfErrorEndsInTheBox) {
    // A shape number adds a second line to the text, and 0 is a real number there: it gives "図形
    // 0", not a box without a shape.
    const struct {
        std::function<void()> handler;
        bool completed;
        std::vector<QString> boxes;
    } cases[] = {
        {[] {}, true, {}},
        {[] { RaiseRangeError(); }, false, {"範囲チェックエラー."}},
        {[] { throw RunError("I/O エラー (105)"); }, false, {"I/O エラー (105)"}},
        // Where a run stopped at a shape, the shape under the message users know.
        {[] { throw RunError(kRangeCheckMessage, 0); }, false, {"範囲チェックエラー.\n図形 0"}},
        {[] { throw RunError("I/O エラー (112)", 41); }, false, {"I/O エラー (112)\n図形 41"}},
        {[] { throw std::bad_alloc(); }, false, {"メモリが不足しています."}},
        // A fatal input check shows its line; the process goes on.
        {[] { throw FatalInputExit(1, "..cannot open /data/city.shp"); }, false, {"..cannot open /data/city.shp."}},
        {[] { throw FatalInputExit(1, "..cannot polygon data /data/点.shp"); },
         false,
         {"..cannot polygon data /data/点.shp."}},
        {[] { throw FatalInputExit(1, "..cannot open "); }, false, {"..cannot open "}},  // empty name: no "."
    };
    for (const auto& c : cases) {
        // The list belongs to the fixture and would otherwise carry over from case to case.
        // Comparing it whole also catches a second box, or one shown after success.
        boxes.clear();
        EXPECT_EQ(RunHandler(c.handler), c.completed);
        EXPECT_EQ(boxes, c.boxes);
    }
}

}  // namespace
}  // namespace kernmark::ui
