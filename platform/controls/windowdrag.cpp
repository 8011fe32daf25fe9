#include "windowdrag.h"

#include "windowplace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

WindowDrag::WindowDrag(QWidget &handle, Start start)
    : QObject(&handle)
    , m_handle(handle)
    , m_start(start)
{
    handle.installEventFilter(this);
}

WindowDrag *WindowDrag::install(QWidget &handle, Start start)
{
    return new WindowDrag(handle, start);
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_start == Start::OnPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            startUserMove(&m_handle);
            return true;
        }
        m_armed = true;
        m_pressedAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!m_armed || move->buttons() == Qt::NoButton) {
            m_armed = false;
            break;
        }
        if ((move->globalPosition().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
        m_armed = false;
        // From here the window manager has the pointer until the release.
        startUserMove(&m_handle);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Hide:
        m_armed = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace platform
