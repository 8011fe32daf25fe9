#pragma once

#include <QString>

class QFileDialog;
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

// "All files (*.*)" matched every file where the programs were first
// written, a name without a dot too; Qt's dialog would hide those. A filter
// whose patterns are all "*.*" matches "*" and keeps its text in the list.
void matchEveryFile(QFileDialog &dialog);

// Qt's own file dialog (shown where the desktop offers none) opens too
// narrow for its detail columns: it gets a size at which they show whole,
// and its Size, Type and Date columns take their contents' width in every
// folder it shows, however it got there, once that folder's entries are in;
// the Name column takes the rest of the width.
// The desktop's dialogs are left as they are.
void fitDetailColumns(QFileDialog &dialog);

// Runs a file dialog set up by the caller through runModal, its filters
// matching as above and its detail columns fitted: the first file chosen, or an empty text when cancelled.
QString runFileDialog(QFileDialog &dialog);

} // namespace platform
