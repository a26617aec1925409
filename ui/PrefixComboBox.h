#pragma once
// An editable drop-down list that completes what is typed: each typed
// character selects the first entry, in list order, that begins with the text
// typed so far (ignoring case, and a half-width digit standing for its
// full-width twin) and fills in the rest of it, selected, so the
// next character replaces the filled-in part. When no entry matches, or after
// Backspace or any other deletion, no entry is selected and the text stays as
// edited. The text field is always there.

#include <QComboBox>

class QInputMethodEvent;
class QKeyEvent;

class TPrefixComboBox : public QComboBox {
public:
    explicit TPrefixComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void TextEdited(const QString& text);
    void SelectNone();

    bool inserting_ = false;
};
