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
    if (share.state == remote::ShareBlocksOpened::Failed) {
        dialogs.message(QStringLiteral("Error creating memory mapped file"), QStringLiteral("Oscilloscope"),
                        ScopeDialogs::Kind::Error, QPoint());
        return 1;
    }
    if (share.state == remote::ShareBlocksOpened::NoRemote)
        dialogs.message(share.notice, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Warning, QPoint());
    entries.SaveShareData = [&g, &dsoBlock] { remote::publishShareData(g, dsoBlock); };

    // The oscilloscope window comes first: it is the main window.
    TForm1 form(g, driver, hw, dialogs, entries);
    dialogs.setParent(&form);
    setHelpNotice([&dialogs, &form](const QString &text) {
        // By the scope's corner when the scope asks; over any other window
        // that asks, centred on it.
        const bool scopeAsks = platform::askingWindow(&form) == &form;
        dialogs.message(text, QStringLiteral("Help"), ScopeDialogs::Kind::Warning,
                        scopeAsks ? form.pos() + QPoint(125, 200) : QPoint());
    });
    TBtnBottomDlg2 colours(&form);
    TBtnBottomDlg3 gsNotice(g, &form);
    entries.showGsNotice = [&gsNotice] { gsNotice.run(); };
    form.runColorDialog = [&colours](const std::array<uint32_t, 8> &c) { return colours.run(c); };
    form.connectHardwareHooks();
    HardwareWindows hardwareWindows(g, hw, form, entries);
    form.onClosed = [&hardwareWindows] {
        hardwareWindows.programClosed();
        QCoreApplication::quit();
    };

    // The scope's "Add Text" window and the note it draws on the screen.
    ScopeState &scopeState = form.state();
    TForm_9 note(NoteFields{scopeState.NoteShown, scopeState.NoteX, scopeState.NoteY, scopeState.NoteTransparent},
                 [&form] { form.redrawScreen(); }, 263, &form);
    g.Form_9 = &note;
    connectNoteWindows(entries, g, form, note);

    // The data-file loader and its "File Error" box.
    TForm5 loader(form, dialogs, &form);
    g.Form5 = &loader;
    entries.loadDsoData = [&loader] { loader.LoadDsoData(); };

    // The generator's settings and small windows exist from the start, its
    // window from its first use on.
    GeneratorWindows generatorWindows(g, driver, dialogs, form, entries);
    GeneratorSetupKeys generatorKeys(g);
    form.GeneratorSetupKeys = &generatorKeys;

    // The Bode plotter exists (hidden) from the start; it connects the
    // scope's Bode hooks and the generator's "&Bode Plotter".
    BodeWindows bodeWindows(g, dialogs, form, entries, generatorWindows);

    // The remote control comes last and polls from its creation on.
    TFormx1 remoteWindow(form, remoteBlock);
    remoteWindow.FormCreate();

    form.FormCreate();
    // The recorder after the scope's creation (which resets the globals),
    // before its start-up timer ticks.
    RecorderWindows recorderWindows(g, driver, hw, dialogs, form, entries);
    if (!g.HideScope)
        form.show();
    int result = 0;
    if (!form.isClosed())
        result = QApplication::exec();
    remoteWindow.FormCloseQuery();
    g.DataFileName.clear();
    return result;
}
