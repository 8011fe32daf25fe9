#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace platform {

// A handle that moves its window as a title bar does (a drawn title bar, a
// dialog's body): the point grabbed stays under the pointer until the button
// is released. On a title bar the window follows the pointer from its first
// move, and the bar still hears its clicks and double clicks; on a body that
// answers no clicks the window manager moves it from the press.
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

    // The window's corner where the grabbed point lies under `pointer`.
    QPoint cornerUnder(const QPoint &pointer) const { return m_cornerAtPress + (pointer - m_pressedAt); }

    QWidget &m_handle;
    Start m_start;
    bool m_armed = false;
    QPoint m_pressedAt;      // global
    QPoint m_cornerAtPress;  // the window's outer corner
};

} // namespace platform
