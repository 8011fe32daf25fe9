#pragma once

class QWidget;

namespace platform {

// A window opened by the program comes back however the user left it: shown,
// out of minimised (a maximised one stays maximised), on top of its
// neighbours and active.
void bringToFront(QWidget *window);

// A tool window that belongs to its parent's window (a note beside a screen)
// goes with the hides and shows the program makes of that window: hidden
// with it, and shown again with it when it was open. The window manager's
// minimise and restore are left alone: the manager minimises and restores a
// window's own tool windows with it, and a tool window hidden then would be
// withdrawn from under it and could no longer come back.
void followOwner(QWidget *toolWindow);

} // namespace platform
