#include "controls/ownedwindow.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

// Watches the owner; a child of the tool window, so it goes with it.
class OwnerFollower : public QObject
{
public:
    OwnerFollower(QWidget *toolWindow, QWidget *owner)
        : QObject(toolWindow)
        , m_tool(toolWindow)
        , m_owner(owner)
    {
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // A spontaneous hide or show is the window manager's minimise or
        // restore: it takes the tool window along itself.
        if (event->spontaneous())
            return false;
        if (event->type() == QEvent::Hide) {
            if (m_tool->isVisible()) {
                m_away = true;
                m_tool->hide();
            }
        } else if (event->type() == QEvent::Show && m_away) {
            // Qt sends Show before it maps the owner. Mapped now, the tool
            // window would reach the window manager before its owner, find
            // no owner to stay above and end up under it: it comes back
            // once the owner's own map is on its way.
            QMetaObject::invokeMethod(this, [this] { showAgain(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void showAgain()
    {
        // Hidden again before this came: it waits for the next show.
        if (!m_away || !m_owner || !m_owner->isVisible())
            return;
        m_away = false;
        m_tool->show();
    }

    QWidget *m_tool;
    QPointer<QWidget> m_owner;
    bool m_away = false; // hidden with the owner
};

// Watches the owner; a child of the window, so it goes with it.
class OwnerCloser : public QObject
{
public:
    OwnerCloser(QWidget *window, QWidget *owner)
        : QObject(window)
        , m_window(window)
    {
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && m_window->isVisible())
            m_window->hide();
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void closeWithOwner(QWidget &window, QWidget *owner)
{
    owner = owner ? owner->window() : nullptr;
    if (!owner || owner == &window)
        return;
    new OwnerCloser(&window, owner);
}

void followOwner(QWidget *toolWindow)
{
    QWidget *parent = toolWindow ? toolWindow->parentWidget() : nullptr;
    if (!parent)
        return;
    new OwnerFollower(toolWindow, parent->window());
}

} // namespace platform
