#pragma once

#include <QScrollArea>

namespace platform {

// The scrolling panel that holds a window's controls (a strip of faders, a
// block of buttons). It is no control itself: it is no tab stop and takes no
// click, so a click on a control in it that takes no focus (a fader) leaves
// the keyboard where it was, with the dialog or step the user works in. Its
// content scrolls by its bars and the wheel.
class ScrollPanel : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScrollPanel(QWidget *parent = nullptr);
};

// The scrolling panel's refresh: its content takes the size its shown
// children need (at least the viewport's), so the scroll range covers them
// all and nothing shown is cut off at the content's edge.
//
// From the first call on the panel keeps itself up to date: a child that is
// added, shown, moved or resized later widens the content at once, also
// while the window is still hidden, and the panel's own showing and resizing
// recount everything. Children that go leave the range as it was until the
// next call, which shrinks it.
void refreshScrollRange(QScrollArea &panel);

} // namespace platform
