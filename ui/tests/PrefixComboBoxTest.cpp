#include "ui/PrefixComboBox.h"

#include <QLineEdit>
#include <QTest>

#include "WindowFixture.h"

namespace kernmark::ui {
namespace {

using DecimalsList = testing::WindowFixture;

// Typing into the field as it is after Tab has selected all of "３桁".
TEST_F(DecimalsList, TypingSelectsTheFirstEntryThatBeginsWithIt) {
    struct Step {
        QString keys;      // typed characters; "\b" is Backspace
        int index;         // selected entry afterwards
        QString text;      // text of the field
        QString filledIn;  // selected, filled-in part of the text
    };
    const std::vector<std::vector<Step>> cases = {
        {{"３", 3, "３桁", "桁"}},
        {{"3", 3, "３桁", "桁"}},  // a half-width digit stands for its full-width twin
        {{"0", 0, "０桁", "桁"}, {"桁", 0, "０桁", ""}},
        {{"6", 6, "６桁", "桁"}},
        {{"7", -1, "7", ""}},  // begins no entry
        {{"x", -1, "x", ""}},
        {{"１", 1, "１桁", "桁"}, {"桁", 1, "１桁", ""}},
        {{"１", 1, "１桁", "桁"}, {"x", -1, "１x", ""}},
        {{"５", 5, "５桁", "桁"}, {"\b", -1, "５", ""}},
        {{"\b", -1, "", ""}},
        {{"7", -1, "7", ""}, {"\b", -1, "", ""}, {"０", 0, "０桁", "桁"}},
    };
    const auto w = OpenWindow();
    for (const auto& steps : cases) {
        w->ComboBox1->setCurrentIndex(3);
        w->ComboBox1->lineEdit()->selectAll();
        QString typed;
        for (const Step& step : steps) {
            testing::TypeInto(w->ComboBox1, step.keys);
            typed += step.keys;
            const std::string where = typed.toStdString();
            EXPECT_EQ(w->ComboBox1->currentIndex(), step.index) << where;
            EXPECT_EQ(w->ComboBox1->currentText(), step.text) << where;
            EXPECT_EQ(w->ComboBox1->lineEdit()->selectedText(), step.filledIn) << where;
            EXPECT_EQ(w->DigitsSetting(), step.index) << where;  // asked of the control, never kept
        }
    }
}

TEST(PrefixComboBox, MatchIgnoresCaseAndTakesTheFirstEntry) {
    TPrefixComboBox box;
    box.addItems({"Alpha", "beta", "Beta2", "gamma"});
    box.setCurrentIndex(0);
    box.lineEdit()->selectAll();
    testing::TypeInto(&box, "B");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.currentText(), "beta");
    testing::TypeInto(&box, "ETA2");
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.currentText(), "Beta2");
    // Enter adds nothing to the list.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.count(), 4);
}

}  // namespace
}  // namespace kernmark::ui
