#pragma once

// New, Open and Save of the main window's toolbar. ShowCommands decides;
// this class is its window side: the file dialogs, the message dialog, the
// hourglass, the channel faders and the button pictures, and the calls into
// the fader strip and the scene editor through `parts`.
//
// An empty member of `parts` means the part attached to the window: the
// fader strip (patching) and the scene editor. Tests put recorders there.

#include "model/showcommands.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Main;
class OrnScroller;
class QWidget;

// The show file dialogs ("Show Files (*.shw)", default extension ".shw").
// Tests install their own answers.
class ShowFileDialogs
{
public:
    virtual ~ShowFileDialogs() = default;
    // The chosen file, or an empty text when the user cancelled. The save
    // dialog confirms overwriting an existing file; the open dialog accepts
    // a name of a file that does not exist.
    virtual QString chooseSaveFile(QWidget *owner, const QString &startFolder) = 0;
    virtual QString chooseOpenFile(QWidget *owner, const QString &startFolder) = 0;
};

// The desktop's file dialogs. Open and Save share the last chosen name, so
// after an Open the save dialog proposes the opened file.
class QtShowFileDialogs : public ShowFileDialogs
{
public:
    QString chooseSaveFile(QWidget *owner, const QString &startFolder) override;
    QString chooseOpenFile(QWidget *owner, const QString &startFolder) override;

private:
    QString choose(QWidget *owner, const QString &startFolder, bool save);
    QString m_lastFile;
};

class ShowFiles : public QObject, public showdeck::ShowCommandHost
{
    Q_OBJECT

public:
    explicit ShowFiles(Main &main);
    ~ShowFiles() override;

    // What New and Open need of the other parts of the window.
    struct Parts
    {
        // Patches the group added last to ShowFixtures (Main.PatchFixture).
        std::function<void(const QString &fileName, int16_t count)> patchFixture;
        // New's work on the fader strip, fixture labels and previews.
        std::function<void()> clearStrip;
        // Where the count of DMX channels in use lives.
        std::function<int16_t &()> usedChannels;
        // New's work on the grid rows and scene buttons.
        std::function<void()> clearScenes;
        // Grid rows, scene buttons and the step drop-down for ShowScenes.
        std::function<void()> showScenes;
    } parts;

    // nullptr goes back to the desktop's dialogs.
    void setDialogs(ShowFileDialogs *dialogs);

    // The toolbar handlers (hooked to Main's buttons).
    void btnNew_Click(bool value);
    void btnOpen_Click(bool value);
    void btnSave_Click(bool value);

    // What the last command came to (tests and benchmarks).
    showdeck::CommandResult lastResult() const { return m_lastResult; }

    // The instance attached to a main window, or nullptr.
    static ShowFiles *of(const Main &main);

    // ----------------------------------------------------- ShowCommandHost
    bool messageDialog(const QString &kind, const QString &text) override;
    QString chooseSaveFile(const QString &startFolder) override;
    QString chooseOpenFile(const QString &startFolder) override;
    void clearShowWindow() override;
    void patchFixture(const QString &fileName, int16_t count) override;
    void showScenes() override;
    void setFaderValue(int index, int16_t value) override;
    void raiseFaderEvent(int index) override;
    void setBusy(bool busy) override;

private:
    showdeck::CommandResult run(showdeck::CommandResult (showdeck::ShowCommands::*command)());
    // The common end of a command: picture 2k - 1 (unless refused), released.
    void release(int k, showdeck::CommandResult result);
    int16_t &usedChannels();
    ShowFileDialogs &dialogs();
    // New and Open under an open wizard run: told why, true.
    bool refusedUnderWizard();

    Main &m_main;
    std::unique_ptr<QtShowFileDialogs> m_desktopDialogs;
    ShowFileDialogs *m_dialogs = nullptr;
    int16_t m_usedChannels = 0; // when no fader strip keeps its own
    QString m_lastShowFile;     // opened or saved last: the dialogs start in its folder
    showdeck::CommandResult m_lastResult = showdeck::CommandResult::Cancelled;
};

// Hooks New, Open and Save to the main window's toolbar.
void attachShowFiles(Main &main);
