#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

namespace platform {

// The key filter of a text box, as a KeyPress handler sees it: a key that
// brings a character is offered to `passes` with its character code
// (Backspace 8, Enter 13; a character beyond Latin-1 has code 0) and is
// discarded when refused. The platform's own editing keys are never offered:
// select all, copy, cut, paste, undo, redo, deleting, and Tab, which moves
// the focus. Return, Enter and Escape are offered, but a refusal does not
// keep them from the window's default and cancel buttons. Text that arrives whole (a paste by key, menu or middle button,
// a drop, an input method) goes in only when every character of it passes,
// so "12" pasted into a digits box is taken and "1a" is refused whole.
// Text set from code is the caller's and is not checked.
class KeyFilter : public QValidator
{
    Q_OBJECT

public:
    using Rule = std::function<bool(int characterCode)>;

    // Filters the box for as long as it lives.
    static KeyFilter *install(QLineEdit &box, Rule passes);

    // Whether every character of `text` passes the rule.
    bool passes(QStringView text) const;

    State validate(QString &input, int &pos) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter(QLineEdit &box, Rule passes);

    QLineEdit &m_box;
    Rule m_passes;
    QString m_before; // the text before the edit being validated
    // The text of the last key let through: its edit needs no second look.
    mutable QString m_passedKey;
};

} // namespace platform
