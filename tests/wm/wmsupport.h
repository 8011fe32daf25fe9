#pragma once

// Window places under a real window manager (the tests of this folder run on
// a private X display with openbox, tests/wm/underwm.sh): windows are shown,
// and their frames are what the window manager gives them.

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QList>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <ostream>

// Places read as numbers in the failure texts.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << p.x() << "," << p.y();
}
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << "x" << s.height();
}

namespace wmtest {

// The outer rectangle as the window system has it now. QWidget's own
// frameGeometry() keeps a frame it no longer has for a while after a window
// is shown again.
inline QRect outerNow(const QWidget *w)
{
    const QWindow *handle = w->windowHandle();
    return handle ? handle->frameGeometry() : w->frameGeometry();
}

// The outer rectangle once it has stopped changing: window managers answer
// moves and resizes a little later.
inline QRect settledFrame(const QWidget *w)
{
    QRect last;
    int same = 0;
    for (int round = 0; round < 100 && same < 4; ++round) {
        QTest::qWait(25);
        const QRect now = outerNow(w);
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

// Shows the window and waits until the window manager has framed it.
inline bool showFramed(QWidget *w)
{
    w->show();
    const bool framed = QTest::qWaitFor([w] { return outerNow(w) != w->geometry(); }, 5000);
    settledFrame(w);
    return framed;
}

// These tests mean nothing without a window manager: they fail, and say so.
inline void requireWindowManager()
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "the window manager tests need an X display with a window manager (tests/wm/underwm.sh)";
    QWidget probe;
    probe.resize(120, 80);
    ASSERT_TRUE(showFramed(&probe)) << "no window manager frames the windows on this display";
}

// The title bar, the strip of the frame above the client area, lies on the
// screen: its whole height, and at least 100 px of its width (or all of it).
inline bool titleBarOnScreen(const QWidget *w)
{
    const QRect frame = outerNow(w);
    const QRect client = w->geometry();
    const QRect screen = w->screen()->geometry();
    const QRect title(frame.left(), frame.top(), frame.width(), client.top() - frame.top());
    return title.height() > 0 && title.top() >= screen.top() && title.bottom() <= screen.bottom()
           && title.intersected(screen).width() >= std::min(100, title.width());
}

// Where the X server shows the window's client area, asked of the server
// itself: Qt's own idea of a window's place is what these tests check.
inline std::optional<QPoint> shownAt(const QWidget *w)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w->winId())});
    if (!info.waitForFinished(5000))
        return std::nullopt;
    const QString out = QString::fromLocal8Bit(info.readAllStandardOutput());
    const auto x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")).match(out);
    const auto y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)")).match(out);
    if (!x.hasMatch() || !y.hasMatch())
        return std::nullopt;
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

// ---- The window manager's side, which Qt does not show ----

inline xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t xAtom(const char *name)
{
    xcb_connection_t *c = xConnection();
    if (!c)
        return xcb_atom_t(XCB_ATOM_NONE);
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

inline xcb_window_t xRoot()
{
    xcb_connection_t *c = xConnection();
    return c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : 0;
}

// The managed windows from the bottom of the stack to its top, as the window
// manager keeps them (its layers included).
inline QList<WId> stackingOrder()
{
    QList<WId> order;
    xcb_connection_t *c = xConnection();
    if (!c)
        return order;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, xRoot(), xAtom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 4096);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    if (reply) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (int i = 0; i < n; ++i)
            order.append(ids[i]);
    }
    std::free(reply);
    return order;
}

// `upper` lies above `lower` in the window manager's stack (both shown).
inline bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stackingOrder();
    const qsizetype u = order.indexOf(upper->winId());
    const qsizetype l = order.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u > l;
}

// A message to the window manager about the window, as another client
// (a pager, a task bar) sends it.
inline void sendToRoot(const QWidget *w, const char *type, std::initializer_list<uint32_t> data)
{
    xcb_connection_t *c = xConnection();
    if (!c)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(w->winId());
    event.type = xAtom(type);
    int i = 0;
    for (uint32_t v : data)
        if (i < 5)
            event.data.data32[i++] = v;
    xcb_send_event(c, 0, xRoot(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// Moves the window's frame to `frameTopLeft` as the user does, through the
// window manager: Qt only hears where the window went.
inline void userMove(const QWidget *w, QPoint frameTopLeft)
{
    // North-west gravity, x and y given, sent on the user's behalf (a pager).
    sendToRoot(w, "_NET_MOVERESIZE_WINDOW",
               {1u | (1u << 8) | (1u << 9) | (2u << 12), static_cast<uint32_t>(frameTopLeft.x()),
                static_cast<uint32_t>(frameTopLeft.y())});
}

// The ICCCM state the window manager gives the window: what the user sees
// of it, whatever Qt believes.
enum class WmState { Withdrawn = 0, Normal = 1, Iconic = 3 };

inline void PrintTo(WmState state, std::ostream *os)
{
    *os << (state == WmState::Normal ? "normal" : state == WmState::Iconic ? "iconic" : "withdrawn");
}

inline WmState wmState(const QWidget *w)
{
    xcb_connection_t *c = xConnection();
    if (!c)
        return WmState::Withdrawn;
    const xcb_atom_t atom = xAtom("WM_STATE");
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), atom, atom, 0, 2);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    WmState state = WmState::Withdrawn;
    if (reply && xcb_get_property_value_length(reply) >= int(sizeof(uint32_t)))
        state = static_cast<WmState>(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return state;
}

// Waits until the window manager has the window in `state`.
inline bool waitForWmState(const QWidget *w, WmState state, int ms = 5000)
{
    return QTest::qWaitFor([w, state] { return wmState(w) == state; }, ms);
}

// Minimises the window as the user does with its title bar button.
inline void userMinimize(const QWidget *w)
{
    sendToRoot(w, "WM_CHANGE_STATE", {3u}); // IconicState
}

// Brings the window back as the user does from the window manager's list of
// windows (a pager's activation).
inline void userActivate(const QWidget *w)
{
    sendToRoot(w, "_NET_ACTIVE_WINDOW", {2u, 0u, 0u});
}

// Makes the window the active one, on top of the stack, and waits until Qt
// and the window manager have it so.
inline bool activate(QWidget *w)
{
    w->raise();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w, 5000))
        return false;
    return QTest::qWaitFor([w] { return !stackingOrder().isEmpty() && stackingOrder().last() == w->winId(); }, 5000);
}

// What a dialog was like while it showed.
struct SeenDialog
{
    bool shown = false;
    bool aboveAsker = false;  // over the window that asked
    bool askerOverOther = false; // the other window stayed behind the asker
    QRect frame;
};

// Runs `call`, which opens a modal dialog; once the window manager has it in
// its stack, notes how it lies and cancels it. A dialog that never settles
// is cancelled all the same: nothing waits for a user.
inline SeenDialog watchDialog(const QWidget *asker, const QWidget *other, const std::function<void()> &call)
{
    SeenDialog seen;
    int ready = 0;
    int rounds = 0;
    QTimer watch;
    watch.setInterval(30);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const bool stacked = dialog->isVisible() && wmtest::stackingOrder().contains(dialog->winId());
        ready = stacked ? ready + 1 : 0;
        if (ready < 4 && ++rounds < 200)
            return;
        seen.shown = stacked;
        seen.aboveAsker = stackedAbove(dialog, asker);
        seen.askerOverOther = stackedAbove(asker, other);
        seen.frame = wmtest::outerNow(dialog);
        dialog->reject();
    });
    watch.start();
    call();
    watch.stop();
    return seen;
}

} // namespace wmtest
