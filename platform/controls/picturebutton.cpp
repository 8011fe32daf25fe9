/*
 * Draws and drives a two-state button and routes a panel's keyboard as a dialog does. On the
 * button, mouse clicks, keys and code meet in setValue, which stores the state, asks for a repaint
 * and then signals. DialogKeys is an event filter on two levels: on the panel for Show, Hide and
 * the keys its widgets left over, and on the widgets below it for Tab, which they would otherwise
 * use up themselves. The tab order is worked out afresh at each use, so widgets hidden or disabled
 * in between drop out of it.
 */
#include "picturebutton.h"

#include "keyboardfocus.h"
#include "updown.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace platform {

PictureButton::PictureButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

bool PictureButton::event(QEvent *event)
{
    // Polish comes once, before the button first shows; ParentChange catches a button that is
    // moved into a dialog after that.
    if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange)
        offerKeyboard(*this);
    return QWidget::event(event);
}

void PictureButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureButton::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void PictureButton::setValue(bool pressed)
{
    // Setting the state it already has signals nothing, so a Click handler may set the same value
    // again without starting a loop.
    if (pressed == m_value)
        return;
    m_value = pressed;
    update();
    // Comes last, so a handler that asks value() gets the new state.
    emit Click(m_value);
}

QSize PictureButton::sizeHint() const
{
    return m_picture.isNull() ? QSize(40, 24) : m_picture.size();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    const int shift = m_value ? 1 : 0;
    if (!m_picture.isNull()) {
        // The picture is centred at its own size, never scaled: 24 pixels wide in a 40 pixel
        // button it starts at x = 8, and at 9 when pressed. A picture larger than the button gets
        // a negative offset and loses its edges evenly.
        const QPoint at((r.width() - m_picture.width()) / 2 + shift, (r.height() - m_picture.height()) / 2 + shift);
        p.drawImage(at, m_picture);
    }
    if (!m_caption.isEmpty()) {
        p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Mid));
        p.drawText(r.translated(shift, shift), Qt::AlignCenter | Qt::TextWordWrap, m_caption);
    }
    if (m_value) {
        // A pressed button is sunk: dark top-left, light bottom-right.
        p.setPen(QColor(0, 0, 0, 110));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(255, 255, 255, 90));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // The mark goes inside the sunk edge when there is room for it; a button of 12 pixels or less
    // either way has it on its very border.
    if (hasFocus())
        drawFocusMark(p, r.width() > 12 && r.height() > 12 ? r.adjusted(2, 2, -3, -3) : r.adjusted(0, 0, -1, -1));
    if (!isEnabled())
        p.fillRect(r, QColor(128, 128, 128, 90));
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mouseDown = true;
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_mouseDown;
    // Cleared before setValue runs, because a Click handler may do anything, even open a window
    // that takes the mouse. A release outside the button ends the press as well and leaves the
    // state alone.
    m_mouseDown = false;
    // A click turns the state over, as the original button did.
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setValue(!m_value);
}

void PictureButton::enterEvent(QEnterEvent *)
{
    emit HoverEnter();
}

void PictureButton::leaveEvent(QEvent *)
{
    emit HoverLeave();
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A key held down presses once.
        if (!event->isAutoRepeat())
            press();
        // Repeats are accepted too. Left unaccepted, a held Return would travel up to the panel
        // and count as a key for its default button.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------
// DialogKeys
// ---------------------------------------------------------------------------

namespace {

bool isButton(const QWidget *w)
{
    return qobject_cast<const PictureButton *>(w) || qobject_cast<const QAbstractButton *>(w);
}

// A field the user types into or chooses in; a box that only shows is none.
bool isField(const QWidget *w)
{
    if (isButton(w) || qobject_cast<const UpDown *>(w)) // a spinner goes with its box
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    // Whatever else Tab stops at counts as a field, such as a combo box or a list.
    return true;
}

bool usable(const QWidget *w)
{
    // isVisible and isEnabled take the ancestors into account, so a widget on a hidden or disabled
    // page is not usable. Null is allowed, which lets callers pass a QPointer whose widget is
    // gone.
    return w && w->isVisible() && w->isEnabled();
}

} // namespace

DialogKeys::DialogKeys(QWidget &panel)
    : QObject(&panel)
    , m_panel(panel)
{
    // The panel is also the parent, so the filter goes when the panel goes and m_panel never
    // outlives its widget.
    panel.installEventFilter(this);
    takeInChildren();
}

DialogKeys *DialogKeys::install(QWidget &panel, QWidget *defaultButton, QWidget *cancelButton)
{
    auto *keys = new DialogKeys(panel);
    keys->setDefaultButton(defaultButton);
    keys->setCancelButton(cancelButton);
    return keys;
}

void DialogKeys::takeInChildren()
{
    // Runs at construction and again at each Show, which picks up widgets made in between.
    // Installing the same filter twice does no harm: Qt keeps one entry for it, so a key is not
    // handled twice.
    for (QWidget *w : m_panel.findChildren<QWidget *>()) {
        if (qobject_cast<PictureButton *>(w))
            w->setFocusPolicy(Qt::StrongFocus);
        else if (qobject_cast<UpDown *>(w))
            w->setFocusPolicy(Qt::TabFocus); // a click leaves the keyboard with the box
        if (auto *push = qobject_cast<QPushButton *>(w))
            push->setAutoDefault(true); // Return presses it while it has the focus
        // Tab is taken by the widget before it could reach the panel.
        if (w->focusPolicy() & Qt::TabFocus)
            w->installEventFilter(this);
    }
}

QList<QWidget *> DialogKeys::tabRound() const
{
    QList<QWidget *> round;
    // The window's focus chain is a ring; the panel's widgets keep its order.
    int guard = 0;
    // Starts after the panel and stops on coming back to it. The chain also passes through the
    // rest of the window, hence the isAncestorOf test; the guard ends the walk should the ring
    // never lead back to the panel.
    for (QWidget *w = m_panel.nextInFocusChain(); w && w != &m_panel && guard < 100000;
         w = w->nextInFocusChain(), ++guard) {
        if (m_panel.isAncestorOf(w) && usable(w) && (w->focusPolicy() & Qt::TabFocus))
            round.append(w);
    }
    return round;
}

QWidget *DialogKeys::firstField() const
{
    const QList<QWidget *> round = tabRound();
    for (QWidget *w : round)
        if (isField(w))
            return w;
    // With no field to fill in, the default button is ready for Return. When that cannot be used
    // either, the first stop of the round takes the focus, and an empty round gives null.
    if (usable(m_default))
        return m_default;
    return round.isEmpty() ? nullptr : round.front();
}

bool DialogKeys::pressButton(QWidget *button)
{
    if (!usable(button))
        return false;
    if (auto *picture = qobject_cast<PictureButton *>(button)) {
        picture->press();
        return true;
    }
    if (auto *push = qobject_cast<QAbstractButton *>(button)) {
        push->click();
        return true;
    }
    return false;
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_panel) {
        switch (event->type()) {
        case QEvent::Show: {
            takeInChildren();
            // Remembers the window's focus only when it lies outside the panel. If it is already
            // inside, the widget remembered earlier stays the one to go back to.
            QWidget *before = m_panel.window()->focusWidget();
            if (!m_panel.isAncestorOf(before))
                m_focusBefore = before;
            if (QWidget *first = firstField()) {
                first->setFocus(Qt::TabFocusReason);
                // Typing replaces what the box proposes, as after a Tab.
                if (auto *line = qobject_cast<QLineEdit *>(first))
                    line->selectAll();
            }
            break;
        }
        case QEvent::Hide:
            // Gives the focus back only when the panel still holds it. If the user has gone on to
            // another part of the window, hiding the panel must not pull the keyboard away from
            // there.
            if (m_panel.isAncestorOf(m_panel.window()->focusWidget()) && usable(m_focusBefore) &&
                !m_panel.isAncestorOf(m_focusBefore))
                m_focusBefore->setFocus(Qt::OtherFocusReason);
            break;
        case QEvent::KeyPress: {
            // Keys the focused widget left: they reach the panel on their way up.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Combinations with Ctrl, Alt or Meta are left for shortcuts. Shift and the keypad
            // flag pass, so Enter on the number pad works as Return does.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                break;
            QWidget *button = nullptr;
            const bool escape = key->key() == Qt::Key_Escape;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                button = m_default;
            else if (escape)
                button = m_cancel;
            // A panel inside a window keeps its Escape from the window under it.
            const bool panelEscape = escape && !m_panel.isWindow();
            // The key is left alone when nothing here answers it: Return without a default button,
            // or Escape in a window with neither cancel button nor escape action. In a panel
            // inside a window Escape goes on even then, only to be swallowed below.
            if (!button && !panelEscape && !(escape && m_escapeAction))
                break;
            // A repeat does nothing but is still consumed, so a held key neither presses again nor
            // reaches the window under the panel.
            if (!key->isAutoRepeat()) {
                if (!button) {
                    if (escape && m_escapeAction)
                        m_escapeAction();
                } else {
                    // The guard may ask: the panel may be gone when it returns.
                    const QPointer<QWidget> pressed(button);
                    // The guard is asked for Escape alone, and only when there is a cancel button;
                    // Return and the escape action run without it. If the button was destroyed
                    // during the question, the QPointer is null and pressButton does nothing.
                    if (!escape || !m_escapeGuard || m_escapeGuard())
                        pressButton(pressed);
                }
            }
            // From here on only the event is touched. The press may have destroyed the panel, and
            // this filter with it.
            event->accept();
            return true;
        }
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((key->key() != Qt::Key_Tab && !back) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        auto *from = qobject_cast<QWidget *>(watched);
        const QList<QWidget *> round = tabRound();
        const qsizetype at = round.indexOf(from);
        // A widget outside the round, for instance one that has lost its tab focus since, leaves
        // Tab to Qt's own handling.
        if (at < 0 || round.isEmpty())
            return false;
        const qsizetype n = round.size();
        // Adding n - 1 steps back without going negative. With four stops, Shift+Tab on stop 0
        // gives (0 + 3) % 4 = 3, and Tab on stop 3 gives (3 + 1) % 4 = 0. A lone stop keeps the
        // focus.
        round[(at + (back ? n - 1 : 1)) % n]->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
    return false;
}

} // namespace platform
