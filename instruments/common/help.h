#pragma once

// The help call of every benchscope window. Help files are HTML pages in the
// "Info" folder: a help file "X.chm" is the folder "Info/X", its contents page
// "index.htm" and its context pages "<number>.htm". A page the viewer cannot
// show falls back to the older help file's topic page "Info/<hlp base>/<topic>.htm",
// then to the help files themselves, each handed to the desktop
// (platform::openUrl). Names are matched without regard to letter case. The
// current directory is never changed.

#include <QString>

#include <functional>

// The commands of the help calls.
inline constexpr int kHelpContents = 0; // the file's contents page
inline constexpr int kHelpContext = 15; // the page of context number `data`

// Opens the help page of a call; false when nothing could be opened, after
// the notice has told the user whether the viewer or the page was missing,
// with the page's full path.
bool openHelp(const QString &chm, int command, int data, const QString &hlp, const QString &topic);

// The folder the program started in (AppFolder): "Info" is looked for there
// first, then beside the program. Set by the oscilloscope window's creation.
void setHelpAppFolder(const QString &folder);
// Where the "nothing opened" message goes; empty: it is dropped.
void setHelpNotice(std::function<void(const QString &text)> notice);

// The "Info" folder in use, or "" when there is none.
QString helpFolder();
