#pragma once

// Window places under a real window manager (the tests of this folder run on
// a private X display with openbox, tests/wm/underwm.sh): windows are shown,
// and their frames are what the window manager gives them.

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

} // namespace wmtest
