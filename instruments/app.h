#pragma once

// Starts benchscope and runs it until its oscilloscope window closes.
int benchscopeMain(int argc, char **argv);

#include "bode/bodewindows.h"
#include "common/tform_9.h"
#include "generator/generatorwindows.h"
#include "generator/gensetupkeys.h"
#include "hardware/calibrationwindows.h"
#include "recorder/recorderwindows.h"
#include "remote/tformx1.h"
#include "scope/colordialog.h"
#include "scope/gsnotice.h"
#include "scope/tform1.h"
#include "scope/tform5.h"

#include <functional>
#include <memory>

namespace platform {
class SharedBlock;
}

// Every window of the program, made and connected as the program runs
// them; the program and the tests that open every window share it.
class ProgramWindows
{
public:
    ProgramWindows(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
                   ScopeEntryPoints &entries, platform::SharedBlock &remoteBlock,
                   std::function<int64_t()> nowMs = {}); // the hardware's clock; empty: the real one
    ~ProgramWindows();

    // The creation of the scope window, the remote control before it and
    // the recorder after it (which resets the globals).
    void create();

    // The oscilloscope window comes first: it is the main window.
    TForm1 form;
    // The scope's colours, asked for by the scope and by the recorder: no
    // owner of its own, it belongs to the window that asks.
    TBtnBottomDlg2 colours;
    TBtnBottomDlg3 gsNotice;
    HardwareWindows hardwareWindows;
    // The scope's "Add Text" window and the note it draws on the screen.
    TForm_9 note;
    // The data-file loader and its "File Error" box.
    TForm5 loader;
    // The generator's settings and small windows exist from the start, its
    // window from its first use on.
    GeneratorWindows generatorWindows;
    GeneratorSetupKeys generatorKeys;
    // The Bode plotter exists (hidden) from the start; it connects the
    // scope's Bode hooks and the generator's "&Bode Plotter".
    BodeWindows bodeWindows;
    // The remote control comes last and polls from its creation on.
    TFormx1 remoteWindow;
    std::unique_ptr<RecorderWindows> recorderWindows;

private:
    InstrumentGlobals &m_g;
    PortDriver &m_driver;
    ScopeHardware &m_hw;
    ScopeDialogs &m_dialogs;
    ScopeEntryPoints &m_entries;
};
