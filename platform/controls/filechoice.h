#pragma once

#include <QString>

class QWidget;

namespace platform {

// One file dialog of a program's Open or Save: its filter ("Show Files
// (*.shw)"), default suffix and start folder. The dialog proposes
// `lastFile` and, when a file is chosen, stores it there.
struct FileChoice
{
    QString filter;
    QString defaultSuffix;
    QString startFolder;
    bool save = false;
    // Open takes only a file that exists; otherwise any name (the reader
    // then reports a missing file).
    bool existingOnly = false;
};

// The chosen file, or an empty text when the user cancelled. Shown through
// runModal; a save dialog asks before replacing an existing file.
QString chooseFile(QWidget *owner, const FileChoice &choice, QString &lastFile);

} // namespace platform
