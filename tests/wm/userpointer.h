#pragma once

// The user's own pointer on the test display: presses, moves and releases
// made through the X server's XTEST extension, so that the X server and the
// window manager see them as a hand's (a drag that the window manager takes
// over, for one). libXtst and libX11 are loaded at run time; x11-utils,
// which the window manager tests need anyway, brings both.

#include <QPoint>
#include <QTest>

#include <dlfcn.h>

namespace wmtest {

class UserPointer
{
public:
    UserPointer()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_x11 || !m_xtst)
            return;
        m_open = reinterpret_cast<OpenDisplay>(dlsym(m_x11, "XOpenDisplay"));
        m_close = reinterpret_cast<CloseDisplay>(dlsym(m_x11, "XCloseDisplay"));
        m_sync = reinterpret_cast<Sync>(dlsym(m_x11, "XSync"));
        m_motion = reinterpret_cast<FakeMotion>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<FakeButton>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        if (m_open && m_close && m_sync && m_motion && m_button)
            m_display = m_open(nullptr); // the test's $DISPLAY
    }
    ~UserPointer()
    {
        if (m_display)
            m_close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    UserPointer(const UserPointer &) = delete;
    UserPointer &operator=(const UserPointer &) = delete;

    bool usable() const { return m_display != nullptr; }

    void moveTo(const QPoint &onScreen)
    {
        if (!m_display)
            return;
        m_motion(m_display, -1, onScreen.x(), onScreen.y(), 0);
        m_sync(m_display, 0);
    }
    void leftButton(bool down)
    {
        if (!m_display)
            return;
        m_button(m_display, 1, down ? 1 : 0, 0);
        m_sync(m_display, 0);
    }

    // A drag as a hand makes it: press at `from`, move there in steps,
    // release at `to`, with the pauses a window manager needs to follow.
    void drag(const QPoint &from, const QPoint &to)
    {
        moveTo(from);
        QTest::qWait(100);
        leftButton(true);
        QTest::qWait(200);
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            moveTo(from + (to - from) * i / steps);
            QTest::qWait(30);
        }
        QTest::qWait(150);
        leftButton(false);
        QTest::qWait(150);
    }

private:
    using Display = void;
    using OpenDisplay = Display *(*)(const char *);
    using CloseDisplay = int (*)(Display *);
    using Sync = int (*)(Display *, int);
    using FakeMotion = int (*)(Display *, int, int, int, unsigned long);
    using FakeButton = int (*)(Display *, unsigned int, int, unsigned long);

    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    OpenDisplay m_open = nullptr;
    CloseDisplay m_close = nullptr;
    Sync m_sync = nullptr;
    FakeMotion m_motion = nullptr;
    FakeButton m_button = nullptr;
    Display *m_display = nullptr;
};

} // namespace wmtest
