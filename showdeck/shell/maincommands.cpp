// The main window's toolbar and transport handlers.

#include "shell/mainwindow.h"

#include "shell/helplayer.h"
#include "services/messagedialog.h"
#include "services/sharedstate.h"

#include "library/librarywindow.h"

#include "controls/modal.h"
#include "runtime/filelookup.h"

// Puts button k back to rest. Its normal picture is number 2k-1, so k = 3 takes picture 5; a k
// without a button is skipped.
void Main::finishCommand(int k)
{
    if (auto *b = toolbarButton(k)) {
        b->setPicture(ImageList3.picture(2 * k - 1));
        b->setValue(false);
    }
}

// Only a press (true) gets through. A hook takes over the whole command, including releasing the
// button, because finishCommand runs only when no hook is set.
void Main::dispatch(int k, const std::function<void(bool)> &hook, bool value)
{
    if (!value)
        return;
    if (hook) {
        hook(value);
        return;
    }
    finishCommand(k);
}

void Main::btnNew_Click(bool value)
{
    dispatch(1, hooks.btnNew_Click, value);
}
void Main::btnOpen_Click(bool value)
{
    dispatch(2, hooks.btnOpen_Click, value);
}
void Main::btnSave_Click(bool value)
{
    dispatch(3, hooks.btnSave_Click, value);
}
void Main::btnInsert_Click(bool value)
{
    dispatch(4, hooks.btnInsert_Click, value);
}
void Main::btnStop_Click(bool value)
{
    dispatch(6, hooks.btnStop_Click, value);
}
void Main::btnPauze_Click(bool value)
{
    dispatch(7, hooks.btnPauze_Click, value);
}
void Main::btnPlay_Click(bool value)
{
    dispatch(8, hooks.btnPlay_Click, value);
}
void Main::btnPrevious_Click(bool value)
{
    dispatch(9, hooks.btnPrevious_Click, value);
}
void Main::btnNext_Click(bool value)
{
    dispatch(10, hooks.btnNext_Click, value);
}
void Main::cmdScene_Click(bool value)
{
    // Its release goes to the wizard too: a click on the button a run holds
    // down is put back and told why.
    if (!value && hooks.cmdScene_Click) {
        // Called directly because dispatch drops every false value and the hook would never see
        // the release.
        hooks.cmdScene_Click(false);
        return;
    }
    dispatch(11, hooks.cmdScene_Click, value);
}
void Main::btnLoop_Click(bool value)
{
    dispatch(12, hooks.btnLoop_Click, value);
}

void Main::btnDMX_Click(bool value)
{
    if (!value)
        return;
    // The button is released before the message, so it does not stay down while the dialog waits.
    if (shared().Playing) {
        btnDMX->setValue(false);
        MessageDialog(QStringLiteral("OK"), QString::fromLatin1(ShowHoldsLibrary));
        return;
    }
    // Made and loaded only while there is no library window; later clicks show the same one again.
    if (!m_library) {
        makeLibrary();
        m_library->Form_Load();
    }
    platform::runModal(*m_library);
    // Reached once the modal library window has closed. Picture 9 is 2 * 5 - 1, the normal picture
    // of button 5, the number the dispatch calls leave out.
    btnDMX->setPicture(ImageList3.picture(9));
    btnDMX->setValue(false);
}

void Main::btnHelp_Click(bool value)
{
    if (!value)
        return;
    const QString helpFile = rt::programFolder() + QStringLiteral("/help/DMXShowdeck.chm");
    const platform::HelpOpening help = showHelpTopic(helpFile, QStringLiteral("introduction.htm"));
    // The message is modal, so on failure the button stays down until the user has answered it.
    if (!help.opened)
        MessageDialog(QStringLiteral("OK"), platform::helpNotOpenedText(help));
    btnHelp->setValue(false);
}
