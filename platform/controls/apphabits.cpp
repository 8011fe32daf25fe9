#include "apphabits.h"

#include "windowplace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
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
    return ctrlTabLeaves(watched, event);
}

void installAppHabits()
{
    static QPointer<AppHabits> habits;
    if (!habits && qApp) {
        habits = new AppHabits;
        habits->setParent(qApp);
        qApp->installEventFilter(habits);
    }
}

} // namespace platform
