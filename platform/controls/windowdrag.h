#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace platform {

// A handle that moves its window as a title bar does (a drawn title bar, a
// dialog's body): once the pointer moves with a button held, the window
// manager moves the window until the button is released. A press alone
// starts nothing, so the handle still hears its clicks and double clicks.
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

    QWidget &m_handle;
    bool m_armed = false;
    QPoint m_pressedAt; // global
};

} // namespace platform
