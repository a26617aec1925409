#include "ui/KernmarkU.h"

#include <fcntl.h>
#include <shapefil.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "WindowFixture.h"
#include "conversion/MakeCenterTable.h"
#include "testsupport/RecordingUi.h"
#include "testsupport/ShapeFileWriter.h"
#include "testsupport/TestShapes.h"
#include "ui/ApplicationIcon.h"
#include "ui/PrefixComboBox.h"
#include "ui/Settings.h"
#include "ui/WindowPlacement.h"

namespace kernmark::ui {
namespace {

using kernmark::testing::Comb;
using kernmark::testing::FileExists;
using kernmark::testing::ReadFile;
using kernmark::testing::Ring;
using kernmark::testing::Square;
using kernmark::testing::TestShape;
using kernmark::testing::WriteFile;
using kernmark::testing::WriteShapeFile;
using KernmarkWindow = testing::WindowFixture;
using testing::RunToTheEnd;

const Ring kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
const std::string kHeader = "no,X,Y,iPart,leng_a\r\n";
const std::string kLabelHeader = "no,X,Y,iPart,leng_a,clearance\r\n";
const std::string kBoxHeader = "no,X,Y,iPart,leng_a,box_w,box_h\r\n";

// Everything written to file descriptor 1 while it lives.
class CapturedStandardOutput {
public:
    // Descriptor 1 is copied before the file takes its place, since dup2 closes what stood there
    // and the original could not be brought back otherwise. Working on the descriptor also catches
    // output that does not pass through std::cout.
    explicit CapturedStandardOutput(std::string path) : path_(std::move(path)) {
        saved_ = ::dup(STDOUT_FILENO);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ~CapturedStandardOutput() { Stop(); }
    // Puts descriptor 1 back and returns the captured text. It can be called again: after the
    // first call saved_ is -1, so the destructor does not restore a second time. Text still held
    // in a stdio buffer is not in the file yet, so the writer has to flush before this.
    std::string Stop() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        return ReadFile(path_);
    }

private:
    std::string path_;
    // Copy of the original descriptor 1, or -1 once it has been put back.
    int saved_;
};

TEST_F(KernmarkWindow, LooksAsDesigned) {
    const auto w = OpenWindow();
    EXPECT_EQ(w->windowTitle(), "カーンマーク");
    // The form as it always was, with one row more for the run's progress.
    EXPECT_EQ(w->size(), QSize(501, 148));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    const struct {
        QWidget* control;
        QRect geometry;
        QString text;
    } controls[] = {
        {w->Edit1, {16, 24, 465, 20}, ""},
        {w->Button1, {392, 0, 75, 25}, "参　照"},
        {w->Button2, {392, 88, 75, 25}, "作成実行"},
        {w->ComboBox1, {16, 64, 81, 20}, "３桁"},
        {w->ComboBox2, {112, 64, 217, 20}, "表の中心点"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->property(c.control == w->ComboBox1 || c.control == w->ComboBox2 ? "currentText" : "text")
                      .toString(),
                  c.text);
    }
    // No run yet: an empty bar without a figure, in a row of its own.
    EXPECT_EQ(w->ProgressBar1->geometry(), QRect(16, 120, 465, 20));
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_FALSE(w->ProgressBar1->isTextVisible());
    // Labels keep their corner and size themselves to their text.
    EXPECT_EQ(w->Label1->pos(), QPoint(8, 8));
    EXPECT_EQ(w->Label1->text(), "SHPファイル名");
    EXPECT_EQ(w->Label3->pos(), QPoint(8, 48));
    EXPECT_EQ(w->Label3->text(), "出力小数点以下桁数");
    EXPECT_EQ(w->Label3->size(), w->Label3->sizeHint());
    EXPECT_EQ(w->Label2->pos(), QPoint(144, 48));
    // The choice of three, the table's point at first; no entry is cut off.
    QStringList kinds;
    for (int i = 0; i < w->ComboBox2->count(); ++i) kinds << w->ComboBox2->itemText(i);
    EXPECT_EQ(kinds, QStringList({"表の中心点", "ラベル位置 (内接円の中心)", "文字枠 (縦横比 3:1)"}));
    EXPECT_FALSE(w->ComboBox2->isEditable());
    EXPECT_LE(w->ComboBox2->sizeHint().width(), w->ComboBox2->width());

    QStringList entries;
    for (int i = 0; i < w->ComboBox1->count(); ++i) entries << w->ComboBox1->itemText(i);
    EXPECT_EQ(entries, QStringList({"０桁", "１桁", "２桁", "３桁", "４桁", "５桁", "６桁"}));
    EXPECT_TRUE(w->ComboBox1->isEditable());

    // Tab order, and no button that Enter or Esc would press.
    QStringList order;
    QWidget* next = w->Edit1;
    do {
        // The list's inner text field hands its focus on to the list.
        if ((next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) order << next->objectName();
        next = next->nextInFocusChain();
    } while (next != w->Edit1);
    EXPECT_EQ(order, QStringList({"Edit1", "Button1", "Button2", "ComboBox1", "ComboBox2"}));
    for (QPushButton* b : {w->Button1, w->Button2}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }

    EXPECT_EQ(w->Edit1->font().families().value(0), "ＭＳ Ｐゴシック");
    EXPECT_EQ(w->Edit1->font().pixelSize(), 12);
    const QString drawnWith = QFontInfo(w->Label1->font()).family();
    EXPECT_TRUE(drawnWith == "ＭＳ Ｐゴシック" || drawnWith == "IPAPGothic" || drawnWith == "Noto Sans CJK JP")
        << drawnWith.toStdString();

    // No length limit on the file name.
    const QString longName(100000, QChar('n'));
    w->Edit1->setText(longName);
    EXPECT_EQ(w->Edit1->text(), longName);
}

// The task bar's picture comes from the program itself where the theme has
// none: every installed size, as PNG, no SVG renderer needed.
TEST(ApplicationIcon, BuiltInPngsBackTheThemeIcon) {
    const QIcon builtIn = BuiltInIcon();
    QList<QSize> sizes;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        sizes << QSize(size, size);
        EXPECT_EQ(builtIn.pixmap(size).size(), QSize(size, size)) << size;
    }
    // pixmap() may scale a larger picture down to the size asked for, so only this list shows that
    // each size has a picture of its own.
    EXPECT_EQ(builtIn.availableSizes(), sizes);
    // The image: not transparent all over in its middle.
    const QImage middle = builtIn.pixmap(48).toImage();
    // (24, 24) is the middle of the 48 by 48 picture.
    EXPECT_GT(qAlpha(middle.pixel(24, 24)), 0);
    EXPECT_FALSE(ApplicationIcon().isNull());
}

TEST_F(KernmarkWindow, FirstShowCentresOnTheDesktopAndFocusesEdit1) {
    const auto w = OpenWindow();
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    // The frame is what gets centred, title bar and borders included, so its size is used and not
    // that of the client area.
    EXPECT_EQ(w->frameGeometry().topLeft(), DesktopCentre(desktop, w->frameGeometry().size()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);

    // Coming back to Edit1 from the keyboard selects its whole text.
    w->Edit1->setText("/data/city.shp");
    // The selection is cleared first, so that the one found at the end can only come from the
    // return of the focus.
    w->Edit1->deselect();
    w->Button1->setFocus(Qt::OtherFocusReason);
    // Button1 comes right after Edit1 in the tab order, so one step back reaches it.
    QTest::keyClick(w->Button1, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    EXPECT_EQ(w->Edit1->selectedText(), "/data/city.shp");
}

TEST(WindowPlacement, CentreOfTheDesktopKeptOnIt) {
    // (1920 - 509) / 2 is 705.5, cut to 705, and (1080 - 150) / 2 is 465.
    EXPECT_EQ(DesktopCentre({1920, 1080}, {509, 150}), QPoint(705, 465));
    EXPECT_EQ(DesktopCentre({3840, 1080}, {509, 150}), QPoint(1665, 465));  // two screens side by side
    // Both differences are negative, -109 and -50, so both coordinates are held at 0 and the title
    // bar stays within reach.
    EXPECT_EQ(DesktopCentre({400, 100}, {509, 150}), QPoint(0, 0));
}

TEST_F(KernmarkWindow, CreationLoadsTheSettings) {
    const struct {
        std::string ini;  // empty: no file
        QString name;
        int index;
        QString comboText;
        int kind = 0;
    } cases[] = {
        {"", "", 3, "３桁"},
        {"[files]\nName=/data/city.shp\n[scale]\nketa=0\n", "/data/city.shp", 0, "０桁"},
        {"[scale]\nketa=0x2\n", "", 2, "２桁"},
        {"[scale]\nketa=$2\n", "", 2, "２桁"},
        {"[scale]\nketa=3.0\n", "", 3, "３桁"},
        {"[scale]\nketa=abc\n", "", 3, "３桁"},
        {"[scale]\nketa=99999999999\n", "", 3, "３桁"},
        {"[scale]\nketa=9\n", "", -1, ""},
        {"[scale]\nketa=$FFFFFFFF\n", "", -1, ""},
        {"[place]\nlabel=1\n", "", 3, "３桁", 1},
        {"[scale]\nketa=5\n[place]\nlabel=0\n", "", 5, "５桁", 0},
        {"[place]\nlabel=on\n", "", 3, "３桁", 0},
        // The choice of three where it was saved; an older copy's flag alone reads as before.
        {"[place]\nlabel=0\nkind=2\n", "", 3, "３桁", 2},
        {"[place]\nlabel=1\nkind=0\n", "", 3, "３桁", 0},
        {"[place]\nlabel=1\nkind=7\n", "", 3, "３桁", 1},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(IniPath());
        if (!c.ini.empty()) WriteFile(IniPath(), c.ini);
        const auto w = OpenWindow();
        EXPECT_EQ(w->Edit1->text(), c.name) << c.ini;
        EXPECT_EQ(w->ComboBox1->currentIndex(), c.index) << c.ini;
        EXPECT_EQ(w->ComboBox1->currentText(), c.comboText) << c.ini;
        EXPECT_EQ(w->ComboBox2->currentIndex(), c.kind) << c.ini;
        EXPECT_EQ(w->Label2->text(), "");
    }
}

TEST_F(KernmarkWindow, RunWritesTheTableClosesAndSaves) {
    const std::string base = data / "city";
    WriteShapeFile(base, SHPT_POLYGON, {{kSquare}});
    // clang-format off
    const struct {
        int kind;  // chosen in ComboBox2 before the run, and saved
        std::string table;
        std::string label;  // as saved for older copies
    } cases[] = {
        {0, kHeader + "0,5.00000,5.00000,1,1000000000\r\n", "0"},
        {1, kLabelHeader + "0,5.00000,5.00000,1,1000000000,5.00000\r\n", "1"},
        {2, kBoxHeader + "0,5.00000,5.00000,1,1000000000,10.00000,3.33333\r\n", "0"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::filesystem::remove(IniPath());
        std::filesystem::remove(base + ".csv");
        const auto w = OpenWindow();
        w->Edit1->setText(QString::fromStdString(base + ".shp"));
        w->ComboBox1->setCurrentIndex(5);
        w->ComboBox2->setCurrentIndex(c.kind);

        RunToTheEnd(*w);

        EXPECT_EQ(ReadFile(base + ".csv"), c.table) << c.kind;
        EXPECT_FALSE(w->isVisible()) << c.kind;
        EXPECT_EQ(w->Label2->text(), "ゲタ100000000") << c.kind;
        EXPECT_EQ(ReadFile(IniPath()), "[files]\nName=" + base + ".shp\n\n[scale]\nketa=5\n\n[place]\nlabel=" +
                                           c.label + "\nkind=" + std::to_string(c.kind) + "\n")
            << c.kind;
    }
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(KernmarkWindow, FatalInputCheckShowsItsLineAndKeepsTheWindowOpen) {
    const std::string points = data / "points";
    WriteShapeFile(points, SHPT_POINT, {{{{1, 2}}}});
    // The user's own table beside the points, an exported attribute table.
    const std::string ownTable = "id,name\r\n1,駅\r\n";
    WriteFile(points + ".csv", ownTable);
    const struct {
        std::string shp;
        std::string line;
    } cases[] = {
        {data / "missing.shp", "..cannot open " + data / "missing.shp"},
        {points + ".shp", "..cannot polygon data " + points + ".shp"},
    };
    for (const auto& c : cases) {
        errorBoxes.clear();
        std::filesystem::remove(IniPath());
        const auto w = OpenWindow();
        w->Edit1->setText(QString::fromStdString(c.shp));
        {
            CapturedStandardOutput out(data / "stdout");
            RunToTheEnd(*w);
            EXPECT_EQ(out.Stop(), c.line + "\n");  // still there for whoever reads the log
        }
        EXPECT_EQ(errorBoxes, std::vector<QString>{QString::fromStdString(c.line + ".")});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Button2->text(), "作成実行");  // idle again

        // Closing now saves the name as typed, so it can be corrected next time.
        EXPECT_TRUE(w->close());
        EXPECT_EQ(LoadSettings(IniPath()).name, c.shp);
    }
    EXPECT_FALSE(FileExists(data / "missing.csv"));
    EXPECT_EQ(ReadFile(points + ".csv"), ownTable);
}

// This test program has no module folder beside it, as an installation
// without kernmark-layer has none: a source GDAL reads is a file the window
// cannot open, the box says which package reads it, and the shapefile of
// the same name beside it is not converted instead.
TEST_F(KernmarkWindow, WithoutItsModuleAGdalSourceIsAFileTheWindowCannotOpen) {
    WriteShapeFile(data / "city", SHPT_POLYGON, {{kSquare}});
    const std::string source = data / "city.gpkg";
    WriteFile(source, "whatever GDAL would make of it");
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(source));
    {
        CapturedStandardOutput out(data / "stdout");
        RunToTheEnd(*w);
        EXPECT_EQ(out.Stop(), "..cannot open " + source + "\n");
    }
    EXPECT_EQ(errorBoxes, std::vector<QString>{
                              QString::fromStdString("..cannot open " + source + "\nシェープファイル以外を読むには " +
                                                     std::string(KERNMARK_LAYER_PACKAGE) + " パッケージが要ります.")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Button2->text(), "作成実行");
    EXPECT_FALSE(FileExists(data / "city.csv"));
}

TEST_F(KernmarkWindow, FatalInputCheckAfterACorrectedName) {
    const std::string base = data / "city";
    WriteShapeFile(base, SHPT_POLYGON, {{kSquare}});
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(data / "cty.shp"));
    {
        CapturedStandardOutput out(data / "stdout");
        RunToTheEnd(*w);
    }
    ASSERT_EQ(errorBoxes.size(), 1u);
    w->Edit1->setText(QString::fromStdString(base + ".shp"));
    RunToTheEnd(*w);
    EXPECT_EQ(ReadFile(base + ".csv"), kHeader + "0,5.000,5.000,1,1000000000\r\n");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(LoadSettings(IniPath()).name, base + ".shp");
}

TEST_F(KernmarkWindow, WithoutStandardOutputTheFailedWriteIsTheError) {
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(data / "missing.shp"));
    // As PrepareProcessStreams leaves a closed descriptor 1: /dev/null, read-only.
    const int saved = ::dup(STDOUT_FILENO);
    const int readOnly = ::open("/dev/null", O_RDONLY);
    ::dup2(readOnly, STDOUT_FILENO);
    ::close(readOnly);
    RunToTheEnd(*w);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    EXPECT_EQ(errorBoxes, std::vector<QString>{"I/O エラー (105)"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(FileExists(data / "missing.csv"));
}

TEST_F(KernmarkWindow, RunStoppedByAnErrorShowsItAndKeepsTheWindowOpen) {
    const std::string base = data / "city";
    WriteShapeFile(base, SHPT_POLYGON, {{kSquare}});
    // The table cannot be created where a folder of its name stands, even for root.
    std::filesystem::create_directory(base + ".csv");
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(base + ".shp"));

    RunToTheEnd(*w);

    EXPECT_EQ(errorBoxes, std::vector<QString>{"ファイルへのアクセスが拒否されました."});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Button2->text(), "作成実行");
    EXPECT_FALSE(FileExists(IniPath()));

    // The user clears the way and presses again: the run goes through.
    std::filesystem::remove(base + ".csv");
    RunToTheEnd(*w);
    EXPECT_EQ(ReadFile(base + ".csv"), kHeader + "0,5.000,5.000,1,1000000000\r\n");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(errorBoxes.size(), 1u);
}

TEST_F(KernmarkWindow, NoticeOncePerShapeWithoutAnInsidePoint) {
    const std::string base = data / "mixed";
    WriteShapeFile(base, SHPT_POLYGON, {TestShape{}, {kSquare}, TestShape{}});
    const auto w = OpenWindow();
    std::vector<QString> scaleShown;
    std::vector<int> barShown;
    w->SetNoticeBox([&](QWidget* owner, const QString& text) {
        EXPECT_EQ(owner, w.get());
        notices.push_back(text);
        scaleShown.push_back(w->Label2->text());       // the factor is visible while the box is open
        barShown.push_back(w->ProgressBar1->value());  // and the bar stands at the shape, so in shape order
    });
    w->Edit1->setText(QString::fromStdString(base + ".shp"));

    RunToTheEnd(*w);

    const QString notice = QString::fromUtf8(kNoCenterNotice);
    EXPECT_EQ(notices, (std::vector<QString>{notice, notice}));
    EXPECT_EQ(scaleShown, (std::vector<QString>{"ゲタ100000000", "ゲタ100000000"}));
    EXPECT_EQ(barShown, (std::vector<int>{0, 2}));
    const std::string table = ReadFile(base + ".csv");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4);  // header and every shape
    EXPECT_FALSE(w->isVisible());
}

// Many shapes of several kinds, with null shapes (each a notice) at `nulls`.
std::vector<TestShape> ManyShapes(int count, const std::set<int>& nulls) {
    std::vector<TestShape> shapes;
    for (int k = 0; k < count; ++k) {
        const double x = k % 50, y = k / 50;
        if (nulls.count(k))
            shapes.push_back({});
        else if (k % 3 == 0)
            shapes.push_back({Comb(2 + k % 4)});
        else
            shapes.push_back({Square(x, y, x + 1 + (k % 7) * 0.5, y + 2)});
    }
    return shapes;
}

// The table MakeCenterTable writes for `base` on one thread, from a copy.
std::string TableOfOneThread(const std::string& base, Placement placement, int digits) {
    const std::string copy = base + "-one-thread";
    for (const char* extension : {".shp", ".shx"}) std::filesystem::copy_file(base + extension, copy + extension);
    kernmark::testing::RecordingUi ui(digits);
    MakeCenterTable(copy + ".shp", ui, RunSettings{RunLimits::Fixed, placement, 1, nullptr});
    return ReadFile(copy + ".csv");
}

// Two tables byte for byte, told apart briefly: a whole table would drown the message.
::testing::AssertionResult SameTable(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", first differing at byte " << (differ.first - actual.begin());
}

std::vector<QWidget*> Controls(const TKernmarkF& w) {
    return {w.Edit1, w.Button1, w.Button2, w.ComboBox1, w.ComboBox2};
}

TEST_F(KernmarkWindow, RunGoesOnWhileTheWindowAnswersAndWritesTheTableOfOneThread) {
    const std::string base = data / "city";
    const int count = 3000;
    WriteShapeFile(base, SHPT_POLYGON, ManyShapes(count, {700, 2100}));
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(base + ".shp"));
    w->ComboBox1->setCurrentIndex(4);
    w->ComboBox2->setCurrentIndex(1);

    std::vector<int> barShown;
    w->SetNoticeBox([&](QWidget*, const QString& text) {
        notices.push_back(text);
        // The event loop answers halfway through the run, on its own thread,
        // with the controls out of reach and the name closed to a drop.
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        barShown.push_back(w->ProgressBar1->value());
        EXPECT_EQ(w->ProgressBar1->maximum(), count);
        for (QWidget* control : Controls(*w)) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_EQ(w->Button2->text(), "実行中");
        QMimeData offered;
        offered.setUrls({QUrl::fromLocalFile("/data/other.shp")});
        QDragEnterEvent enter({10, 30}, Qt::CopyAction, &offered, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        // A digit chosen now is not the run's: they were read when it started.
        w->ComboBox1->setCurrentIndex(0);
    });

    w->Button2->click();
    // The press came back with the run still going.
    EXPECT_TRUE(w->Running());
    EXPECT_EQ(w->Button2->text(), "実行中");
    for (QWidget* control : Controls(*w)) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Running(); }, 30000));

    EXPECT_EQ(barShown, (std::vector<int>{700, 2100}));
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(w->ProgressBar1->value(), count);
    EXPECT_EQ(w->ProgressBar1->maximum(), count);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(errorBoxes.empty());
    const std::string table = ReadFile(base + ".csv");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), count + 1);
    EXPECT_TRUE(SameTable(table, TableOfOneThread(base, Placement::Label, 4)));
    EXPECT_EQ(LoadSettings(IniPath()).keta, 0);  // what the list shows on closing is saved
}

// The window measures a file in longitude and latitude on the ground, as
// kernmark-cli does by default: its table is the command's, not that of the
// same shapes without a .prj; its caption is the scale alone.
TEST_F(KernmarkWindow, TheLabelOfALongitudeLatitudeFileIsMeasuredOnTheGround) {
    const std::string base = data / "city";
    WriteShapeFile(base, SHPT_POLYGON, {{Square(139, 35, 141, 35.5)}, {Square(139, 60, 140, 61)}});
    WriteFile(base + ".prj",
              R"(GEOGCS["GCS_JGD_2011",DATUM["D_JGD_2011",SPHEROID["GRS_1980",6378137.0,298.257222101]]])");
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(base + ".shp"));
    w->ComboBox2->setCurrentIndex(1);
    RunToTheEnd(*w);
    const std::string table = ReadFile(base + ".csv");
    EXPECT_EQ(w->Label2->text(), "ゲタ10000000");
    EXPECT_NE(table, TableOfOneThread(base, Placement::Label, 3)) << "not a file the ground measure changes";
    kernmark::testing::RecordingUi ui(3);
    MakeCenterTable(base + ".shp", ui, RunSettings{RunLimits::Fixed, Placement::Label, 1, nullptr});
    EXPECT_TRUE(SameTable(table, ReadFile(base + ".csv")));
}

TEST_F(KernmarkWindow, ErrorAtAShapeNamesItBelowTheMessage) {
    const std::string base = data / "city";
    std::vector<TestShape> shapes = ManyShapes(10, {});
    shapes[6] = {Comb(501)};  // more crossings than a scan line may hold
    WriteShapeFile(base, SHPT_POLYGON, shapes);
    const std::string oldTable = "no,X,Y\r\n0,1,2\r\n";
    WriteFile(base + ".csv", oldTable);
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(base + ".shp"));
    for (const int label : {0, 1, 2}) {
        errorBoxes.clear();
        w->ComboBox2->setCurrentIndex(label);
        RunToTheEnd(*w);
        EXPECT_EQ(errorBoxes, std::vector<QString>{"範囲チェックエラー.\n図形 6"}) << label;
        EXPECT_EQ(ReadFile(base + ".csv"), oldTable) << label;
        // Idle again, ready for another try.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Button2->text(), "作成実行");
        for (QWidget* control : Controls(*w)) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
}

// The window closed during a run: at the first notice (the run waits on
// it), or from the event loop once the run has gone on past it. The second
// notice comes after the close in the window's queue, so the run is still
// going whenever the close is answered.
TEST_F(KernmarkWindow, ClosingDuringARunAsksWhetherToStopIt) {
    enum class When { InTheNotice, AfterTheNotice, WindowDestroyed };
    // clang-format off
    const struct {
        const char* what;
        When when;
        bool stop;  // the answer to 処理を中止しますか？
    } cases[] = {
        {"はい in the notice",         When::InTheNotice,     true},
        {"はい after the notice",      When::AfterTheNotice,  true},
        {"いいえ in the notice",       When::InTheNotice,     false},
        {"いいえ after the notice",    When::AfterTheNotice,  false},
        {"the window destroyed",      When::WindowDestroyed, true},
    };
    // clang-format on
    const std::string base = data / "city";
    const int count = 20000;
    WriteShapeFile(base, SHPT_POLYGON, ManyShapes(count, {1, count - 2}));
    const std::string newTable = TableOfOneThread(base, Placement::Table, 3);
    const std::string oldTable = "no,X,Y,iPart,leng_a\r\n0,1.000,2.000,1,1000000000\r\n";
    for (const auto& c : cases) {
        WriteFile(base + ".csv", oldTable);
        std::filesystem::remove(IniPath());
        notices.clear();
        stopQuestions = 0;
        stopAnswers = {c.stop};
        std::unique_ptr<TKernmarkF> w = OpenWindow();
        w->Edit1->setText(QString::fromStdString(base + ".shp"));
        w->SetNoticeBox([&](QWidget*, const QString& text) {
            notices.push_back(text);
            if (notices.size() > 1) return;
            if (c.when == When::InTheNotice)
                EXPECT_EQ(w->close(), c.stop) << c.what;
            else if (c.when == When::AfterTheNotice)
                QMetaObject::invokeMethod(
                    w.get(), [&] { w->close(); }, Qt::QueuedConnection);
            else
                QMetaObject::invokeMethod(
                    qApp, [&] { w.reset(); }, Qt::QueuedConnection);
        });
        w->Button2->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 30000)) << c.what;

        EXPECT_EQ(stopQuestions, c.when == When::WindowDestroyed ? 0 : 1) << c.what;
        EXPECT_EQ(notices.size(), c.stop ? 1u : 2u) << c.what;
        EXPECT_TRUE(SameTable(ReadFile(base + ".csv"), c.stop ? oldTable : newTable)) << c.what;
        // Nothing of the stopped run is left beside the table.
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(data.path()))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"city.shp", "city.shx", "city.csv", "city-one-thread.shp",
                                                "city-one-thread.shx", "city-one-thread.csv"}))
            << c.what;
        if (c.when != When::WindowDestroyed) {
            EXPECT_FALSE(w->Running()) << c.what;
            EXPECT_EQ(LoadSettings(IniPath()).name, base + ".shp") << c.what;
        }
    }
    EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(KernmarkWindow, CloseWithoutRunSavesWhatTheControlsShow) {
    {
        const auto w = OpenWindow();
        w->Edit1->clear();
        w->ComboBox1->lineEdit()->selectAll();
        testing::TypeInto(w->ComboBox1, "x");  // begins no entry
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(ReadFile(IniPath()), "[files]\nName=\n\n[scale]\nketa=-1\n\n[place]\nlabel=0\nkind=0\n");
    // The unselected state comes back with the next start.
    const auto again = OpenWindow();
    EXPECT_EQ(again->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(again->Edit1->text(), "");
}

// Each close writes the box's state where the file has the key, spelled as
// the file spells it; a key of that name in another section, and every
// other line, stay as they were.
TEST_F(KernmarkWindow, CloseSavesThePlacementAndKeepsEveryOtherLine) {
    const std::string others =
        "; written by hand\r\n"
        "[windows]\r\n"
        "label=1\r\n"
        "\r\n"
        "[Place]\r\n"
        "mode=old\r\n";
    const std::string after =
        "[files]\r\n"
        "Name=/data/city.shp\r\n"
        "[scale]\r\n"
        "keta=3\r\n";
    WriteFile(IniPath(), others + "  Label = 0 \r\n" + after);
    for (const char* label : {"1", "0"}) {
        const auto w = OpenWindow();
        w->ComboBox2->setCurrentIndex(label[0] == '1' ? 1 : 0);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(ReadFile(IniPath()), others + "Label=" + label + "\r\nkind=" + label + "\r\n" + after) << label;
    }
}

TEST_F(KernmarkWindow, RefusedSaveAsksWhetherToCloseWithoutSaving) {
    const auto w = OpenWindow();
    w->Edit1->setText("/data/city.shp");
    WriteFile(data / "plain", "");
    UseConfigFolder(data / "plain");  // a regular file where the folder should be

    // いいえ keeps the window, every time, so the file can be mended.
    EXPECT_FALSE(w->close());
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(closeQuestions, std::vector<QString>(2, "win.ini に書き込めません."));
    EXPECT_TRUE(errorBoxes.empty());  // the question is the box

    UseConfigFolder(config.path());
    EXPECT_TRUE(w->close());
    EXPECT_EQ(LoadSettings(IniPath()).name, "/data/city.shp");
    EXPECT_EQ(closeQuestions.size(), 2u);

    // はい closes without the settings.
    const auto again = OpenWindow();
    again->Edit1->setText("/data/other.shp");
    again->ComboBox2->setCurrentIndex(1);
    UseConfigFolder(data / "plain");
    closeAnswers = {true};
    EXPECT_TRUE(again->close());
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(closeQuestions.size(), 3u);
    EXPECT_EQ(LoadSettings(IniPath()).name, "/data/city.shp");
    EXPECT_EQ(LoadSettings(IniPath()).placement, Placement::Table);
}

TEST_F(KernmarkWindow, AfterARunAnUnwritableWinIniStillLetsTheWindowClose) {
    const std::string base = data / "city";
    WriteShapeFile(base, SHPT_POLYGON, {{kSquare}});
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(base + ".shp"));
    WriteFile(data / "plain", "");
    UseConfigFolder(data / "plain");

    closeAnswers = {false};
    RunToTheEnd(*w);
    EXPECT_EQ(ReadFile(base + ".csv"), kHeader + "0,5.000,5.000,1,1000000000\r\n");
    EXPECT_EQ(closeQuestions, std::vector<QString>{"win.ini に書き込めません."});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Button2->text(), "作成実行");

    closeAnswers = {true};
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(KernmarkWindow, ATypedHalfWidthDigitChoosesTheDecimals) {
    const std::string base = data / "city";
    WriteShapeFile(base, SHPT_POLYGON, {{kSquare}});
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(base + ".shp"));
    w->ComboBox1->setCurrentIndex(5);
    w->ComboBox1->lineEdit()->selectAll();
    testing::TypeInto(w->ComboBox1, "1");
    RunToTheEnd(*w);
    EXPECT_EQ(ReadFile(base + ".csv"), kHeader + "0,5.0,5.0,1,1000000000\r\n");
    EXPECT_EQ(LoadSettings(IniPath()).keta, 1);
}

// Runs `inDialog` on the open-file dialog as soon as Button1 has opened it.
void WithOpenDialog(TKernmarkF& w, const std::function<void(QFileDialog&)>& inDialog) {
    bool seen = false;
    // Button1's click does not return while the dialog is open, so the work is queued beforehand.
    // The dialog's own event loop then runs it, and by that time the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        inDialog(*dialog);
        // If inDialog leaves the dialog open, it is cancelled here; otherwise click() would never
        // come back.
        if (dialog->isVisible()) dialog->reject();
    });
    w.Button1->click();
    // Guards against a test that passes without checking anything: if no dialog appeared, inDialog
    // was not run and seen is still false.
    EXPECT_TRUE(seen);
}

TEST_F(KernmarkWindow, OpenDialogReplacesTheNameOnlyWhenConfirmed) {
    const auto w = OpenWindow();
    w->Edit1->setText("typed.shp");

    WithOpenDialog(*w, [](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.nameFilters(),
                  QStringList({"シェープファイル (*.shp)",
                               "GeoPackage などの GIS ファイル (*.gpkg *.geojson *.json *.fgb *.gml *.kml *.sqlite)",
                               "すべてのファイル (*)"}));
        EXPECT_EQ(d.selectedNameFilter(), "シェープファイル (*.shp)");
        d.reject();
    });
    EXPECT_EQ(w->Edit1->text(), "typed.shp");

    const QString chosen = QString::fromStdString(data / "not-yet.shp");  // need not exist
    WithOpenDialog(*w, [&](QFileDialog& d) {
        d.selectFile(chosen);
        static_cast<QDialog&>(d).accept();  // public as QDialog, and it runs the file dialog's checks
    });
    EXPECT_EQ(w->Edit1->text(), chosen);

    // The next time it opens on the last choice, not on the text of Edit1.
    w->Edit1->setText("other.shp");
    WithOpenDialog(*w, [&](QFileDialog& d) { EXPECT_EQ(d.selectedFiles().value(0), chosen); });
    EXPECT_EQ(w->Edit1->text(), "other.shp");

    // A source GDAL reads, named, lists its kind of files.
    const auto fresh = OpenWindow();
    fresh->Edit1->setText(QString::fromStdString(data / "parcels.GPKG"));
    WithOpenDialog(*fresh, [](QFileDialog& d) {
        EXPECT_EQ(d.selectedNameFilter(), TKernmarkF::OpenDialogFilters().value(1));
        d.reject();
    });
}

TEST_F(KernmarkWindow, OpenDialogFirstOpensInTheFolderOfTheNamedFile) {
    std::filesystem::create_directories(data / "maps/2024");
    const struct {
        QString edit1;
        QString folder;
    } cases[] = {
        {QString::fromStdString(data / "maps/2024/city.shp"), QString::fromStdString(data / "maps/2024")},
        {QString::fromStdString(data / "maps/2024"), QString::fromStdString(data / "maps")},  // a folder's own folder
    };
    for (const auto& c : cases) {
        // Each case needs a new window, since after a first choice the dialog opens on that choice
        // and no longer by Edit1.
        const auto w = OpenWindow();
        w->Edit1->setText(c.edit1);
        WithOpenDialog(
            *w, [&](QFileDialog& d) { EXPECT_EQ(d.directory().absolutePath(), c.folder) << c.edit1.toStdString(); });
    }
}

TEST_F(KernmarkWindow, OpenDialogReadsJapanese) {
    const auto w = OpenWindow();
    WithOpenDialog(*w, [](QFileDialog& d) {
        // Qt's own dialog: a desktop's would follow the user's locale instead.
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d.windowTitle(), "開く");
        const auto* buttons = d.findChild<QDialogButtonBox*>();
        // A failing ASSERT leaves only this lambda. WithOpenDialog then still closes the dialog,
        // so the test does not hang.
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
        // Only the beginning is compared, as a button's text may go on with its shortcut letter,
        // such as (&O).
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->text().startsWith("開く"))
            << buttons->button(QDialogButtonBox::Open)->text().toStdString();
        ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->text().startsWith("キャンセル"))
            << buttons->button(QDialogButtonBox::Cancel)->text().toStdString();
        // The dialog has several labels in no promised order, so their texts are joined and
        // searched as one.
        QStringList labels;
        for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
        EXPECT_TRUE(labels.join('|').contains("ファイル名")) << labels.join('|').toStdString();
        EXPECT_TRUE(labels.join('|').contains("ファイルの種類")) << labels.join('|').toStdString();
    });
}

// The size, type and date of the files listed read whole, beside the name.
TEST_F(KernmarkWindow, OpenDialogShowsItsColumnsWhole) {
    WriteShapeFile(data / "市町村界_2024年度版", SHPT_POLYGON, {{kSquare}});
    WriteFile(data / "big.dbf", std::string(1234567, 'x'));
    const auto w = OpenWindow();
    w->Edit1->setText(QString::fromStdString(data / "x.shp"));
    WithOpenDialog(*w, [&](QFileDialog& d) {
        d.selectNameFilter(TKernmarkF::OpenDialogFilters().constLast());  // every file
        auto* view = d.findChild<QTreeView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 10000));
        QTest::qWait(50);  // the fit follows the folder's reading
        const QHeaderView* header = view->header();
        int total = 0;
        for (int column = 0; column < header->count(); ++column) {
            total += header->sectionSize(column);
            if (column == 0) continue;
            const int content = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
            EXPECT_GE(header->sectionSize(column), content) << column;
        }
        EXPECT_LE(total, view->viewport()->width());
    });
}

TEST_F(KernmarkWindow, FileFromTheCommandLineTakesTheRememberedNamesPlace) {
    WriteFile(IniPath(), "[files]\nName=/data/remembered.shp\n[scale]\nketa=5\n");
    // A relative argument is taken from the folder the program runs in. In the last case the path
    // is also tidied, so "maps/.." drops out of it.
    const QString cwd = QDir::currentPath();
    const struct {
        QString argument;
        QString edit1;
    } cases[] = {
        {"", "/data/remembered.shp"},
        {"/data/opened.shp", "/data/opened.shp"},
        {"/data/市町村 界.shp", "/data/市町村 界.shp"},
        {"opened.shp", cwd + "/opened.shp"},  // remembered, so made absolute
        {"maps/../opened.shp", cwd + "/opened.shp"},
    };
    for (const auto& c : cases) {
        const auto w = OpenWindow(c.argument);
        EXPECT_EQ(w->Edit1->text(), c.edit1) << c.argument.toStdString();
        EXPECT_EQ(w->ComboBox1->currentIndex(), 5) << c.argument.toStdString();  // the rest of the settings still load
    }
}

TEST_F(KernmarkWindow, DroppedFileNamesTheShapefileAnythingElseIsRefused) {
    // Builds what a drag offers. An empty list or text leaves that kind out altogether, so the
    // text case carries no URL at all.
    const auto mime = [](const QList<QUrl>& urls, const QString& text = {}) {
        auto offered = std::make_unique<QMimeData>();
        if (!urls.isEmpty()) offered->setUrls(urls);
        if (!text.isEmpty()) offered->setText(text);
        return offered;
    };
    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
        QString edit1;  // empty: refused
    } cases[] = {
        {"a file", mime({QUrl::fromLocalFile("/data/市町村.shp")}), "/data/市町村.shp"},
        {"a file named by localhost", mime({QUrl("file://localhost/data/city.shp")}), "/data/city.shp"},
        {"a file on another host", mime({QUrl("file://server/data/city.shp")}), ""},
        {"a web address", mime({QUrl("https://example.org/city.shp")}), ""},
        {"two files", mime({QUrl::fromLocalFile("/a.shp"), QUrl::fromLocalFile("/b.shp")}), ""},
        {"text", mime({}, "/data/city.shp"), ""},
    };
    for (const auto& c : cases) {
        const auto w = OpenWindow();
        w->Edit1->setText("typed.shp");
        const QPoint at = w->Edit1->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, c.data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), !c.edit1.isEmpty()) << c.what;
        // The drop is sent even where the drag was refused on entering, so the window has to judge
        // the data again at this point and not rely on the first answer.
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, c.data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &drop);
        EXPECT_EQ(drop.isAccepted(), !c.edit1.isEmpty()) << c.what;
        // A refused drop must leave the typed name as it was.
        EXPECT_EQ(w->Edit1->text(), c.edit1.isEmpty() ? "typed.shp" : c.edit1) << c.what;
    }
    // The text fields pass a drop on to the window instead of pasting a URL's text.
    const auto w = OpenWindow();
    // A child that accepts drops would get them before the window does, so the window alone may
    // accept them.
    EXPECT_TRUE(w->acceptDrops());
    EXPECT_FALSE(w->Edit1->acceptDrops());
    EXPECT_FALSE(w->ComboBox1->lineEdit()->acceptDrops());
}

}  // namespace
}  // namespace kernmark::ui
