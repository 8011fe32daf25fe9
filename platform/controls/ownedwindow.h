#pragma once

class QWidget;

namespace platform {

// A window opened by the program comes back however the user left it: shown,
// out of minimised (a maximised one stays maximised), on top of its
// neighbours and active.
void bringToFront(QWidget *window);

// A tool window that belongs to its parent's window (a note beside a screen)
// goes with the hides and shows the program makes of that window: hidden
// with it, and shown again with it when it was open, on top of it (once the
// owner is mapped: on the next pass of the event loop). The window manager's
// minimise and restore are left alone: the manager minimises and restores a
// window's own tool windows with it, and a tool window hidden then would be
// withdrawn from under it and could no longer come back.
void followOwner(QWidget *toolWindow);

// A window that belongs to an instrument window without being its child (a
// tool window made before its owner, lent to it while it shows) closes with
// it: when the program hides the owner (its close), the window is hidden as
// well, and it stays hidden when the owner shows again; the user opens it
// again. The window manager's minimise and restore are left alone, as above.
// Once per window and owner.
void closeWithOwner(QWidget &window, QWidget *owner);

} // namespace platform
