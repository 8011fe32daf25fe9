#include "modal.h"

#include "windowplace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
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

QPointer<QWidget> &askingAs()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

AskingAs::AskingAs(QWidget *window)
    : m_previous(std::exchange(askingAs(), window))
{}

AskingAs::~AskingAs()
{
    askingAs() = m_previous;
}

QWidget *askingWindow(QWidget *fallback)
{
    if (!qApp)
        return nullptr;
    const ActiveTrail &trail = ActiveTrail::get();
    if (QWidget *modal = QApplication::activeModalWidget(); canAsk(modal))
        return modal;
    if (QWidget *chosen = askingAs(); canAsk(chosen))
        return chosen;
    if (QWidget *active = QApplication::activeWindow(); canAsk(active))
        return active;
    if (QWidget *recent = trail.recent())
        return recent;
    return canAsk(fallback) ? fallback : nullptr;
}

namespace {

bool staysOnTop(const QWidget *w)
{
    return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A window over a stay-on-top window stays on top as well, so that it never
// lies under it: over its owner, and a dialog over any shown window of the
// program that stays on top. Before the window is made: a change of its
// flags makes it anew.
void stayOnTopLike(QWidget &window, const QWidget *owner, bool overAll)
{
    if (window.isVisible() || staysOnTop(&window))
        return;
    bool above = staysOnTop(owner);
    if (overAll)
        for (const QWidget *w : QApplication::topLevelWidgets())
            above = above || (w != &window && w->isVisible() && staysOnTop(w));
    if (above)
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

void lendOwner(QWidget &window, const QWidget *owner)
{
    owner = owner ? owner->window() : nullptr;
    if (!owner || owner == &window || !window.isWindow())
        return;
    stayOnTopLike(window, owner, qobject_cast<QDialog *>(&window));
    // Lent through the window system only: the window's lifetime stays its
    // creator's.
    if (owner->windowHandle() && window.winId())
        window.windowHandle()->setTransientParent(owner->windowHandle());
}

void belongToAsker(QDialog &dialog)
{
    if (QWidget *owner = dialog.parentWidget()) {
        stayOnTopLike(dialog, owner->window(), true);
        return;
    }
    // Lent to the window that asks while it shows.
    belongTo(dialog, askingWindow());
}

void belongTo(QWidget &window, QWidget *owner)
{
    if (!owner || owner->window() == &window)
        return;
    // The window system keeps only dialogs (not plain windows) over the
    // window they belong to. Before it shows: a change of type makes it anew.
    if (window.windowType() == Qt::Window && !window.isVisible())
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    lendOwner(window, owner);
}

void stayAbove(QWidget &window, QWidget *owner)
{
    if (!owner || owner->window() == &window)
        return;
    if (!window.isVisible()) {
        Qt::WindowFlags flags = window.windowFlags() & ~Qt::WindowStaysOnTopHint;
        // The window system keeps only dialogs and tool windows over their
        // owner.
        if (window.windowType() == Qt::Window)
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        if (flags != window.windowFlags())
            window.setWindowFlags(flags);
    }
    lendOwner(window, owner);
}

namespace {

// Escape in a question that has no Cancel: Qt would answer No for the user.
// The question waits for its answer instead.
class NoAnswerOnEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel);
    }
};

void escapeNeverAnswersNo(QDialog &dialog)
{
    auto *box = qobject_cast<QMessageBox *>(&dialog);
    if (!box || box->escapeButton())
        return;
    bool no = false;
    for (QAbstractButton *b : box->buttons()) {
        const QMessageBox::ButtonRole role = box->buttonRole(b);
        if (role == QMessageBox::RejectRole)
            return; // Escape cancels
        no = no || role == QMessageBox::NoRole;
    }
    // Once per box: a box asked again keeps its filter.
    if (no && box->buttons().size() > 1 && !box->property("escapeWaits").toBool()) {
        box->setProperty("escapeWaits", true);
        box->installEventFilter(new NoAnswerOnEscape(box));
    }
}

} // namespace

void runModal(QDialog &dialog)
{
    belongToAsker(dialog);
    escapeNeverAnswersNo(dialog);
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

namespace {

// Watches a question panel; while it shows, filters the application's input
// and keeps what is meant for the rest of the panel's window.
class WindowHold : public QObject
{
public:
    explicit WindowHold(QWidget &panel)
        : QObject(&panel)
        , m_panel(panel)
    {
        panel.installEventFilter(this);
        if (panel.isVisibleTo(panel.window()))
            hold(true);
    }
    ~WindowHold() override { hold(false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_panel) {
            if (event->type() == QEvent::ShowToParent)
                hold(true);
            else if (event->type() == QEvent::HideToParent)
                hold(false);
            return false;
        }
        if (!m_holding || !isInput(event))
            return false;
        QWidget *target = widgetOf(watched);
        if (!target || target->window() != m_panel.window() || target == &m_panel || m_panel.isAncestorOf(target))
            return false;
        if (event->type() == QEvent::Close && !event->spontaneous())
            return false;
        if (event->type() == QEvent::KeyPress)
            takeKeyboard();
        return true;
    }

private:
    static bool isInput(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

    // The widget an event goes to: the receiver, or the widget a shortcut
    // or action belongs to.
    static QWidget *widgetOf(QObject *o)
    {
        for (; o; o = o->parent())
            if (o->isWidgetType())
                return static_cast<QWidget *>(o);
        return nullptr;
    }

    // The keyboard goes to the panel's first control that takes it.
    void takeKeyboard()
    {
        if (m_panel.isAncestorOf(QApplication::focusWidget()))
            return;
        for (QWidget *w : m_panel.findChildren<QWidget *>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&m_panel) && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
    }

    void hold(bool on)
    {
        if (on == m_holding || !qApp)
            return;
        m_holding = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    QWidget &m_panel;
    bool m_holding = false;
};

} // namespace

void holdWindowWhileShown(QWidget &panel)
{
    static const char *const held = "platformHoldsWindow";
    if (panel.property(held).toBool())
        return;
    panel.setProperty(held, true);
    new WindowHold(panel);
}

ScopedModalScript::ScopedModalScript(ModalScript script)
    : m_previous(std::exchange(currentScript(), std::move(script)))
{}

ScopedModalScript::~ScopedModalScript()
{
    currentScript() = std::move(m_previous);
}

} // namespace platform
