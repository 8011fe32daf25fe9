#pragma once

// New, Open and Save of the main window's toolbar, as far as they decide:
// refusing while a show plays, offering to save unsaved changes, the file
// dialogs, reading before touching the show, and telling the user what went
// wrong. The window implements ShowCommandHost (its dialogs, its controls
// and patching) and releases its buttons after the call.

#include "model/showactions.h"

#include <QString>

#include <cstdint>

namespace showdeck {

class ShowCommandHost
{
public:
    virtual ~ShowCommandHost() = default;

    // The message dialog: kind "YesNo" or "OK"; true for Yes or OK.
    virtual bool messageDialog(const QString &kind, const QString &text) = 0;
    // The show file dialogs ("Show Files (*.shw)|*.shw", default extension
    // ".shw"), starting in startFolder (empty: the dialog's own choice).
    // An empty result means the user cancelled.
    virtual QString chooseSaveFile(const QString &startFolder) = 0;
    virtual QString chooseOpenFile(const QString &startFolder) = 0;
    // New's work on the controls: fader strip, fixture labels, previews,
    // grid rows and scene buttons, the faders reset with Loading set.
    virtual void clearShowWindow() = 0;
    // The main window's PatchFixture for the group added last.
    virtual void patchFixture(const QString &fileName, int16_t count) = 0;
    // Grid rows, scene buttons and the step drop-down for ShowScenes.
    virtual void showScenes() = 0;
    // Writes a fader's Value (raising its fader event); index from 0. An
    // index without a fader is ignored.
    virtual void setFaderValue(int index, int16_t value) = 0;
    // Writes a fader's own Value again, so that its fader event runs with
    // it; an index without a fader is ignored.
    virtual void raiseFaderEvent(int index) = 0;
    // The hourglass pointer while Open reads and patches.
    virtual void setBusy(bool busy) = 0;
};

enum class CommandResult {
    Refused,   // a show is playing: nothing done, no message
    Abandoned, // the user chose to save first; the command itself did nothing
    Cancelled, // a file dialog was cancelled: nothing done, no message
    Failed,    // the file could not be written or opened: the user was told
    Done       // saved, cleared or opened (an opened file may have been damaged)
};

class ShowCommands
{
public:
    // lastShowFile is where the window keeps the show file opened or saved
    // last; the file dialogs start in its folder.
    ShowCommands(ShowCommandHost &host, const ShowFlags &flags, QString &lastShowFile)
        : m_host(host)
        , m_flags(flags)
        , m_lastShowFile(lastShowFile)
    {}

    CommandResult save();
    CommandResult newShow();
    CommandResult open();

    // "Shows" beside the program, when it exists.
    static QString showsFolder();
    // Where the show file dialogs start: the folder of the last show, else
    // Shows, else the program's folder (never where another dialog was last).
    QString startFolder() const;

private:
    // Asks "Save the changes?" while the show is modified; true when the
    // user answered Yes and the save ran (the command then ends).
    bool savedFirst();
    void clear();

    ShowCommandHost &m_host;
    ShowFlags m_flags;
    QString &m_lastShowFile;
};

} // namespace showdeck
