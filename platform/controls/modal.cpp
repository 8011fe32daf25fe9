#include "modal.h"

#include "windowplace.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace platform {

namespace {
ModalScript &currentScript()
{
    static ModalScript script;
    return script;
}

bool canAsk(const QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The program's windows in the order the user last worked in them, most
// recent first: Qt forgets the active window while the focus moves from a
// closed dialog back to the window that opened it.
class ActiveTrail : public QObject
{
public:
    static ActiveTrail &get()
    {
        static QPointer<ActiveTrail> trail;
        if (!trail)
            trail = new ActiveTrail;
        return *trail;
    }

    QWidget *recent() const
    {
        for (const QPointer<QWidget> &w : m_windows)
            if (canAsk(w))
                return w;
        return nullptr;
    }

private:
    ActiveTrail()
        : QObject(qApp)
    {
        note(QApplication::activeWindow());
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
            if (!focus)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->windowHandle() == focus) {
                    note(w);
                    return;
                }
        });
    }

    void note(QWidget *w)
    {
        if (!w)
            return;
        m_windows.removeAll(w);
        m_windows.removeAll(nullptr);
        m_windows.prepend(w);
        while (m_windows.size() > 16)
            m_windows.removeLast();
    }

    QList<QPointer<QWidget>> m_windows;
};

} // namespace

QWidget *askingWindow(QWidget *fallback)
{
    if (!qApp)
        return nullptr;
    const ActiveTrail &trail = ActiveTrail::get();
    if (QWidget *modal = QApplication::activeModalWidget(); canAsk(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); canAsk(active))
        return active;
    if (QWidget *recent = trail.recent())
        return recent;
    return canAsk(fallback) ? fallback : nullptr;
}

void lendOwner(QWidget &window, const QWidget *owner)
{
    owner = owner ? owner->window() : nullptr;
    if (!owner || owner == &window || !window.isWindow())
        return;
    // Before the window is made: a change of its flags makes it anew.
    if (!window.isVisible() && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
        && !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (owner->windowHandle() && window.winId())
        window.windowHandle()->setTransientParent(owner->windowHandle());
}

void belongToAsker(QDialog &dialog)
{
    QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (owner) {
        if (owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
            && !dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return;
    }
    // Lent to the window that asks while it shows.
    owner = askingWindow();
    if (owner != &dialog)
        lendOwner(dialog, owner);
}

void runModal(QDialog &dialog)
{
    belongToAsker(dialog);
    // A dialog without a frame over its owner is placed by us, not by Qt:
    // placed by Qt, it may show elsewhere than where Qt then takes it to be,
    // and its drop-down lists open off their boxes. The window manager
    // places a framed one and tells Qt; one without an owner places itself.
    QWidget *owner = dialog.parentWidget();
    if (owner && dialog.windowFlags().testFlag(Qt::FramelessWindowHint))
        placeOver(&dialog, owner);
    if (const ModalScript script = currentScript()) {
        dialog.setModal(true);
        dialog.show();
        script(dialog);
        return;
    }
    dialog.exec();
}

ScopedModalScript::ScopedModalScript(ModalScript script)
    : m_previous(std::exchange(currentScript(), std::move(script)))
{}

ScopedModalScript::~ScopedModalScript()
{
    currentScript() = std::move(m_previous);
}

} // namespace platform
