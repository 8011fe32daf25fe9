#include "keyfilter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Keys the box handles itself, none of which types a character. They are
// recognised as key sequences: the control character some of them carry
// (Ctrl+A brings code 1) is no text.
constexpr QKeySequence::StandardKey kEditingKeys[] = {
    QKeySequence::SelectAll,
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Delete,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

int characterCode(QChar c)
{
    return c.unicode() < 256 ? c.unicode() : 0;
}

} // namespace

KeyFilter *KeyFilter::install(QLineEdit &box, Rule passes)
{
    return new KeyFilter(box, std::move(passes));
}

KeyFilter::KeyFilter(QLineEdit &box, Rule passes)
    : QValidator(&box)
    , m_box(box)
    , m_passes(std::move(passes))
    , m_before(box.text())
{
    box.installEventFilter(this);
    box.setValidator(this);
    connect(&box, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

bool KeyFilter::passes(QStringView text) const
{
    return std::all_of(text.begin(), text.end(), [this](QChar c) { return m_passes(characterCode(c)); });
}

QValidator::State KeyFilter::validate(QString &input, int &) const
{
    // Setting the text from code empties the undo history; an edit of the
    // user's can always be undone.
    if (!m_box.isUndoAvailable())
        return Acceptable;
    // Only what the edit brought in is checked, so a box that holds a
    // refused character from code can still be edited around it.
    const qsizetype shorter = std::min(input.size(), m_before.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == m_before[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input[input.size() - 1 - tail] == m_before[m_before.size() - 1 - tail])
        ++tail;
    const QStringView brought = QStringView(input).mid(head, input.size() - head - tail);
    const bool typed = !brought.isEmpty() && brought == m_passedKey;
    m_passedKey.clear();
    return typed || passes(brought) ? Acceptable : Invalid;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_box || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    for (const QKeySequence::StandardKey editing : kEditingKeys)
        if (key->matches(editing))
            return false;
    // Keys without a character (arrows, Home) pass untouched.
    if (!passes(key->text())) {
        // A one-line box types nothing with Return, Enter or Escape: refused
        // or not, they go on to the window's default and cancel buttons.
        const int k = key->key();
        return k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Escape;
    }
    m_passedKey = key->text();
    return false;
}

} // namespace platform
