#pragma once

// Help for every window of benchscope: the pages of a help file are HTML
// pages in a folder named after it under "Info" (the current folder's, else
// the one beside the program), opened with the desktop's viewer.
//
// Command 0 opens <chm base>/index.htm, command 15 <chm base>/<data>.htm;
// when that fails, the fallback <hlp base>/<topic>.htm. Returns false when
// nothing could be opened.

#include <QString>

bool openHelp(const QString &chm, int command, int data, const QString &hlp, const QString &topic);
