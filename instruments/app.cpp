#include "app.h"

#include "common/help.h"
#include "generator/genstate.h"
#include "generator/morefunctions.h"
#include "generator/tform1_fgen.h"
#include "hardware/calibrationwindows.h"
#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/colordialog.h"
#include "scope/globals.h"
#include "scope/scopedialogs.h"
#include "scope/tform1.h"

#include "controls/guiapp.h"
#include "controls/modal.h"

#include <QApplication>
#include <QDir>

#include <memory>

int benchscopeMain(int argc, char **argv)
{
    if (!platform::checkDisplay("benchscope"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Oscilloscope"));

    // The process-wide instrument state and the port outlive every window.
    InstrumentGlobals g;
    PortDriver driver;
    ScopeHardware hw(g, driver);
    QtScopeDialogs dialogs;
    ScopeEntryPoints entries;

    // The oscilloscope window comes first: it is the main window.
    TForm1 form(g, driver, hw, dialogs, entries);
    dialogs.setParent(&form);
    setHelpNotice([&dialogs, &form](const QString &text) {
        dialogs.message(text, QStringLiteral("Help"), ScopeDialogs::Kind::Warning, form.pos() + QPoint(125, 200));
    });
    TBtnBottomDlg2 colours(&form);
    form.runColorDialog = [&colours](const std::array<uint32_t, 8> &c) { return colours.run(c); };
    form.connectHardwareHooks();
    HardwareWindows hardwareWindows(g, hw, form, entries);
    form.onClosed = [&hardwareWindows] {
        hardwareWindows.programClosed();
        QCoreApplication::quit();
    };

    // ---- Function generator ----
    // Its settings live for the whole run; its small windows exist (hidden)
    // from the start, the generator window from its first use on.
    GeneratorState generatorState;
    g.Generator = &generatorState;
    TBtnBottomDlg1_fgen moreFunctions(g);
    TAboutBox_fgen generatorAbout;
    TForm8 fineTune(g);
    g.Form8 = &fineTune;
    TBtnBottomDlg_fgen portSpeed(g);
    std::unique_ptr<TForm1_fgen> generator;
    entries.createGenerator = [&] {
        generator = std::make_unique<TForm1_fgen>(g, generatorState, driver, dialogs);
        g.Form1_fgen = generator.get();
        generator->moreFunctions = &moreFunctions;
        GeneratorHooks &h = generator->hooks;
        h.showScope = [&form](bool visible) { form.setVisible(visible); };
        h.closeScope = [&form] { form.close(); };
        h.help = openHelp;
        h.about = [&generatorAbout] { platform::runModal(generatorAbout); };
        h.showFineTune = [&fineTune] {
            fineTune.showCalibration();
            fineTune.show();
            fineTune.raise();
        };
        h.portSpeedDialog = [&portSpeed] { portSpeed.run(); };
        generator->FormCreate(QDir(g.AppFolder).filePath(QStringLiteral("FGen.ini")));
    };
    entries.setGeneratorHardware = [&generatorState](bool demo) { generatorState.GenHardware = demo ? 0 : 10; };
    entries.showGenerator = [&generator](bool restore) {
        if (!generator)
            return;
        if (restore && generator->isMinimized())
            generator->showNormal();
        generator->show();
        generator->raise();
    };
    entries.generatorRecorderMenus = [&generator](bool enabled) {
        if (generator)
            generator->generatorRecorderMenus(enabled);
    };
    // A hidden window gets no close event from Qt: its close runs directly.
    entries.closeGenerator = [&generator] {
        return !generator || (generator->isVisible() ? generator->close() : generator->FormClose());
    };
    entries.genKeepAlive = [&g, &generator] {
        if (g.GenCreated && generator)
            generator->Timer6Timer();
    };

    form.FormCreate();
    if (!g.HideScope)
        form.show();
    if (form.isClosed())
        return 0;
    return QApplication::exec();
}
