#pragma once

// Help for every window of benchscope: the page of a help context in the
// "Info" folder, opened with the desktop's viewer.

#include <QString>

// Opens page `data` (command 15) or the contents (command 0) of the help
// file `chm`, else the fallback page `topic` of `hlp`. False when nothing
// opened.
bool openHelp(const QString &chm, int command, int data, const QString &hlp, const QString &topic);
