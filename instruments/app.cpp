/*
 * Starts the program, wires its windows together and runs the event loop until the scope window
 * closes. benchscopeMain builds the shared state, port, dialogs and shared memory blocks first,
 * then ProgramWindows, whose constructor makes the windows and fills in the callbacks by which
 * they reach each other. create() must follow before the form is shown. The windows hold
 * references to the objects made before them, so the order of declaration is also the order of
 * lifetime.
 */
#include "app.h"

#include "bode/bodewindows.h"
#include "common/fasttimer.h"
#include "common/help.h"
#include "common/helpdiagnostics.h"
#include "common/programicon.h"
#include "common/tform_9.h"

#include "generator/generatorwindows.h"
#include "generator/gensetupkeys.h"
#include "hardware/calibrationwindows.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "recorder/recorderwindows.h"
#include "scope/colordialog.h"
#include "scope/globals.h"
#include "scope/gsnotice.h"
#include "scope/notewindows.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"
#include "scope/tform5.h"
#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "remote/tformx1.h"
#include "sharedmem/sharedblock.h"

#include "controls/guiapp.h"
#include "controls/modal.h"

#include <QApplication>

int benchscopeMain(int argc, char **argv)
{
    // The help diagnostics look at the start before any window exists.
    HelpDiagnostics diagnostics(HelpDiagnostics::systemEnv(argc, argv));
    diagnostics.start();
    // Asked before QApplication is built, because Qt ends the process itself when it cannot open a
    // display.
    if (!platform::checkDisplay("benchscope"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oscilloscope"));
    QApplication::setWindowIcon(programIcon());

    // The process-wide instrument state and the port outlive every window.
    InstrumentGlobals g;
    PortDriver driver;
    ScopeHardware hw(g, driver);
    QtScopeDialogs dialogs;
    ScopeEntryPoints entries;

    // The timer library is bound once, before any window that owns a timer;
    // without it the timers stay inert and the program goes on.
    if (!loadFastTimerLibrary())
        dialogs.message(QString::fromLatin1(fastTimerLoadFailureText()),
                        QString::fromLatin1(fastTimerLoadFailureCaption()), ScopeDialogs::Kind::Error, QPoint(200, 200));

    // The blocks outside programs open by name, before any window.
    platform::SharedBlock dsoBlock(remote::kDsoBlockName, remote::kDsoBlockSize);
    platform::SharedBlock remoteBlock(remote::kRemoteBlockName, remote::kRemoteBlockSize);
    const remote::ShareBlocksOpened share = remote::openShareBlocks(dsoBlock, remoteBlock);
    // Only Failed ends the start; NoRemote shows its notice and the program goes on.
    if (share.state == remote::ShareBlocksOpened::Failed) {
        dialogs.message(QStringLiteral("Error creating memory mapped file"), QStringLiteral("Oscilloscope"),
                        ScopeDialogs::Kind::Error, QPoint());
        return 1;
    }
    if (share.state == remote::ShareBlocksOpened::NoRemote)
        dialogs.message(share.notice, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Warning, QPoint());
    // The callback holds references to locals of this function, so entries must not be used after
    // it returns.
    entries.SaveShareData = [&g, &dsoBlock] { remote::publishShareData(g, dsoBlock); };

    // Declared after everything it refers to, and so destroyed first.
    ProgramWindows windows(g, driver, hw, dialogs, entries, remoteBlock);
    TForm1 &form = windows.form;
    // The form did not exist for the messages above, so they were shown without it as parent.
    dialogs.setParent(&form);
    form.onClosed = [&windows] {
        windows.hardwareWindows.programClosed();
        QCoreApplication::quit();
    };
    windows.create();
    // Read only after create(), which resets the globals and so may change the flag.
    if (!g.HideScope)
        form.show();
    int result = 0;
    // A quit() before exec() has no effect, so a form closed during creation would otherwise leave
    // the loop running with nothing to end it.
    if (!form.isClosed())
        result = QApplication::exec();
    // Called by hand once the loop has ended, while the windows and the remote block still exist.
    windows.remoteWindow.FormCloseQuery();
    g.DataFileName.clear();
    return result;
}

namespace {

// The scope's hardware hooks come before the windows that add their own.
InstrumentGlobals &withHardwareHooks(TForm1 &form, InstrumentGlobals &g, std::function<int64_t()> nowMs)
{
    // Runs inside the initializer of hardwareWindows, as no statement can stand between two member
    // initializers; g passes through unchanged as the first argument.
    form.connectHardwareHooks(std::move(nowMs));
    return g;
}

} // namespace

// Members are initialized in the header's order, whatever the order here. The m_ references come
// last there, so the window initializers use the parameters instead.
ProgramWindows::ProgramWindows(InstrumentGlobals &g, PortDriver &driver, ScopeHardware &hw, ScopeDialogs &dialogs,
                               ScopeEntryPoints &entries, platform::SharedBlock &remoteBlock,
                               std::function<int64_t()> nowMs)
    : form(g, driver, hw, dialogs, entries)
    , gsNotice(g, &form)
    , hardwareWindows(withHardwareHooks(form, g, std::move(nowMs)), hw, form, entries)
    , note(NoteFields{form.state().NoteShown, form.state().NoteX, form.state().NoteY, form.state().NoteTransparent},
           [this] { form.redrawScreen(); }, 263, &form)
    , loader(form, dialogs, &form)
    , generatorWindows(g, driver, dialogs, form, entries)
    , generatorKeys(g)
    , bodeWindows(g, dialogs, form, entries, generatorWindows)
    , remoteWindow(form, remoteBlock)
    , m_g(g)
    , m_driver(driver)
    , m_hw(hw)
    , m_dialogs(dialogs)
    , m_entries(entries)
{
    entries.showGsNotice = [this] { gsNotice.run(); };
    form.runColorDialog = [this](const std::array<uint32_t, 8> &c) { return colours.run(c); };
    // From here on g, entries and form hold pointers into this object, which must not be followed
    // once it is destroyed.
    g.Form_9 = &note;
    connectNoteWindows(entries, g, form, note);
    g.Form5 = &loader;
    entries.loadDsoData = [this] { loader.LoadDsoData(); };
    form.GeneratorSetupKeys = &generatorKeys;
    setHelpNotice([this](const QString &text) {
        // By the scope's corner when the scope asks; over any other window
        // that asks, centred on it.
        const bool scopeAsks = platform::askingWindow(&form) == &form;
        m_dialogs.message(text, QStringLiteral("Help"), ScopeDialogs::Kind::Warning,
                          scopeAsks ? form.pos() + QPoint(125, 200) : QPoint());
    });
}

ProgramWindows::~ProgramWindows()
{
    // The notice callback captured this and is held outside the object, so it has to go first.
    setHelpNotice(nullptr);
}

// recorderWindows stays null until this has run.
void ProgramWindows::create()
{
    remoteWindow.FormCreate();
    form.FormCreate();
    // The recorder before the start-up timer ticks.
    recorderWindows = std::make_unique<RecorderWindows>(m_g, m_driver, m_hw, m_dialogs, form, m_entries);
}
