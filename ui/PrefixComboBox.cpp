#include "PrefixComboBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Whether `entry` begins with `typed`, ignoring case; a half-width digit
// typed also stands for its full-width twin, so that the 3 everyone types
// finds "３桁" as the full-width ３ does.
bool BeginsWith(const QString& entry, const QString& typed) {
    if (typed.isEmpty() || typed.size() > entry.size()) return false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar t = typed[i];
        const QChar e = entry[i];
        if (t.toCaseFolded() == e.toCaseFolded()) continue;
        if (t >= u'0' && t <= u'9' && e.unicode() == u'０' + (t.unicode() - u'0')) continue;
        return false;
    }
    return true;
}

}  // namespace

TPrefixComboBox::TPrefixComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // The toolkit's completer would fill in text without selecting the
    // entry, and Enter would add typed texts to the list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { TextEdited(text); });
}

void TPrefixComboBox::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    inserting_ = !text.isEmpty() && text.front().isPrint() && event->key() != Qt::Key_Backspace &&
                 event->key() != Qt::Key_Delete;
    QComboBox::keyPressEvent(event);
    inserting_ = false;
}

void TPrefixComboBox::inputMethodEvent(QInputMethodEvent* event) {
    inserting_ = !event->commitString().isEmpty();
    QComboBox::inputMethodEvent(event);
    inserting_ = false;
}

void TPrefixComboBox::TextEdited(const QString& text) {
    QLineEdit* edit = lineEdit();
    if (!inserting_) {
        SelectNone();
        return;
    }
    // What has been typed: the text up to the cursor, since the filled-in
    // rest was selected and the new character replaced it.
    const QString typed = text.left(edit->cursorPosition());
    for (int i = 0; i < count(); ++i) {
        const QString entry = itemText(i);
        if (BeginsWith(entry, typed)) {
            setCurrentIndex(i);
            if (edit->text() != entry) edit->setText(entry);
            edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(entry.size() - typed.size()));
            return;
        }
    }
    SelectNone();
}

void TPrefixComboBox::SelectNone() {
    if (currentIndex() == -1) return;
    // Dropping the selection empties the field; put back what the user has.
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}
