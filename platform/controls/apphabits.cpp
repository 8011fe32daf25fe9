#include "apphabits.h"

#include "keyboardfocus.h"
#include "windowplace.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace platform {

namespace {

// An edit that takes Tab as text: Ctrl+Tab moves on from it as Tab would.
bool ctrlTabLeaves(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
        return false;
    auto *plain = qobject_cast<QPlainTextEdit *>(watched);
    auto *rich = qobject_cast<QTextEdit *>(watched);
    if ((!plain || plain->tabChangesFocus()) && (!rich || rich->tabChangesFocus()))
        return false;
    // The edit's own Tab handling, for once moving the focus.
    QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier, key->text());
    if (plain) {
        plain->setTabChangesFocus(true);
        QCoreApplication::sendEvent(plain, &tab);
        plain->setTabChangesFocus(false);
    } else {
        rich->setTabChangesFocus(true);
        QCoreApplication::sendEvent(rich, &tab);
        rich->setTabChangesFocus(false);
    }
    return true;
}

// The desktop's style with the program's one focus mark: where the style
// would draw its own focus frame (a tool button, a picture to choose, a
// check box), the dotted frame the program's own controls draw. Some
// styles draw theirs a few shades off the background, which nobody sees.
class FocusMarkStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect && option && painter) {
            // Round a tool button's picture, not over it, as the picture
            // buttons draw theirs.
            const bool tool = qobject_cast<const QToolButton *>(widget) != nullptr;
            drawFocusMark(*painter, (tool ? widget->rect() : option->rect).adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Escape that no control of a dialog or tool window took closes the window,
// as it closes a dialog: by its close, so that a window holding unsaved work
// asks first. A window of its own (an instrument, an editor) stays.
bool escapeCloses(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Reached by the window only when its controls left the key: a control
    // that takes Escape (an edit putting its typing away) keeps it.
    const Qt::WindowType type = w->windowType();
    if (!w->isWindow() || qobject_cast<QDialog *>(w) || (type != Qt::Dialog && type != Qt::Tool && type != Qt::Sheet))
        return false;
    w->close();
    return true;
}

class AppHabits : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return appHabitsFilter(watched, event) || QObject::eventFilter(watched, event);
    }
};

} // namespace

bool appHabitsFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if ((t == QEvent::Show || t == QEvent::WindowTitleChange) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && (t == QEvent::Show || w->isVisible()))
            fitTitle(w);
        return false;
    }
    return ctrlTabLeaves(watched, event) || escapeCloses(watched, event);
}

void installAppHabits()
{
    static QPointer<AppHabits> habits;
    if (!habits && qApp) {
        habits = new AppHabits;
        habits->setParent(qApp);
        qApp->installEventFilter(habits);
        if (qobject_cast<QApplication *>(qApp))
            QApplication::setStyle(new FocusMarkStyle);
    }
}

} // namespace platform
