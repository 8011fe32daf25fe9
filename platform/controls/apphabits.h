#pragma once

class QEvent;
class QObject;

namespace platform {

// The habits every window of a program keeps without asking, kept by one
// filter on the application, installed as the application starts (with the
// window places, controls/windowplace.cpp):
// - a window with a title bar is at least as wide as its whole title needs
//   (fitTitle in windowplace.h), as it shows and as its title changes;
// - Ctrl+Tab (Ctrl+Shift+Tab) leaves an edit that types Tab as text, as
//   Tab leaves every other control;
// - Escape that no control took closes a dialog or tool window (as it
//   cancels a dialog), through its close, so that unsaved work is asked
//   about first; a window of its own stays;
// - every control that takes the focus shows the same visible mark: the
//   application's style draws its focus frame as the dotted frame of the
//   program's own controls (drawFocusMark in keyboardfocus.h).
void installAppHabits();

// The filter's part for one event; true when it took the event.
bool appHabitsFilter(QObject *watched, QEvent *event);

} // namespace platform
