#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace platform {

// A handle that moves its window as a title bar does (a drawn title bar, a
// dialog's body): the window manager moves the window with the pointer
// until the button is released. On a title bar the move starts once the
// pointer moves with a button held, so a press alone starts nothing and the
// bar still hears its clicks and double clicks; on a body that answers no
// clicks it starts at the press, so the point grabbed stays under the
// pointer all the way.
class WindowDrag : public QObject
{
    Q_OBJECT

public:
    enum class Start { OnMove, OnPress };
    // Lives as long as the handle.
    static WindowDrag *install(QWidget &handle, Start start = Start::OnMove);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowDrag(QWidget &handle, Start start);

    QWidget &m_handle;
    Start m_start;
    bool m_armed = false;
    QPoint m_pressedAt; // global
};

} // namespace platform
