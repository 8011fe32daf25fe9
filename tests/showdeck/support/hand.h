#pragma once

// The user's hand on a channel fader, for tests: a press on the fader's
// knob and its release, with the level the hand wants put while the fader
// handles them (as its drag puts it), and the fader as a widget to click
// on. A level put on a fader outside its own mouse handling is not the
// hand's: the strip puts it back and sends nothing.

#include "shell/mainwindow.h"

#include "ornscroller.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace hand {

// Channel fader i as the mouse finds it.
inline OrnScroller *fader(const Main &main, int i)
{
    return const_cast<OrnScroller *>(main.Channel.find(i));
}

// Fader i dragged to value by the hand.
inline void set(const Main &main, int i, int16_t value)
{
    OrnScroller *f = fader(main, i);
    if (!f)
        return;
    const QPoint knob = f->knobGeometry().center().toPoint();
    const auto put = [f, value] {
        if (f->Value() != value)
            f->setValue(value);
    };
    const auto down = QObject::connect(f, &OrnScroller::MouseDown, f, put);
    const auto up = QObject::connect(f, &OrnScroller::MouseUp, f, put);
    // The keyboard stays where it was: what a click does to it is tested
    // with clicks.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QTest::mousePress(f, Qt::LeftButton, {}, knob);
    QTest::mouseRelease(f, Qt::LeftButton, {}, knob);
    QObject::disconnect(down);
    QObject::disconnect(up);
    if (QApplication::focusWidget() != focus) {
        if (focus)
            focus->setFocus();
        else if (QWidget *w = QApplication::focusWidget())
            w->clearFocus();
    }
}

} // namespace hand
