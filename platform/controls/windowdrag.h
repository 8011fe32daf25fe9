#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace platform {

// A handle that moves its window as a title bar does (a drawn title bar, a
// window's band or body): the window follows the pointer itself from the
// first move with the button down to the release, so the point grabbed stays
// under the pointer. The handle still hears its clicks and double clicks,
// and a quick click leaves nothing pending: no move by the window manager
// waits for a release it may never see.
class WindowDrag : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the handle.
    static WindowDrag *install(QWidget &handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowDrag(QWidget &handle);

    // The window's corner where the grabbed point lies under `pointer`.
    QPoint cornerUnder(const QPoint &pointer) const { return m_cornerAtPress + (pointer - m_pressedAt); }

    QWidget &m_handle;
    bool m_armed = false;
    QPoint m_pressedAt;      // global
    QPoint m_cornerAtPress;  // the window's outer corner
};

} // namespace platform
