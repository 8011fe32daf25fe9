/*
 * Checks how the scope window hands over to the other instruments, how it exits and what its small
 * dialogs do. The other windows are stood in for by the callbacks in rig.entries, which
 * InstrumentLog fills with functions that write each call to a list; a test presses a button and
 * compares the list, order included. The callbacks are set or removed before start(), because the
 * buttons and menu items are enabled by what is connected then. Modal dialogs are worked by a
 * script while they are open, and the ini of one run is fed to a second rig to see what lasts.
 */
#include "windowrig.h"

#include "scope/channels.h"
#include "scope/gsnotice.h"
#include "scope/tform_99.h"

#include "common/aboutbox.h"
#include "common/tform_9.h"
#include "controls/modal.h"
#include "instruments/support/testkeys.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::WindowRig;

namespace {

// The other instruments' windows as a log of the calls the scope makes.
struct InstrumentLog
{
    // The callbacks hold this, so a log must stay where it was built and must not be copied or
    // moved.
    explicit InstrumentLog(WindowRig &rig)
    {
        ScopeEntryPoints &e = rig.entries;
        e.createGenerator = [this] { log << QStringLiteral("createGenerator"); };
        // The bool goes through arg as a number, so the entry reads "setGeneratorHardware 1" for
        // demo mode and "setGeneratorHardware 0" for the instrument.
        e.setGeneratorHardware = [this](bool demo) { log << QStringLiteral("setGeneratorHardware %1").arg(demo); };
        e.showGenerator = [this](bool restore) { log << QStringLiteral("showGenerator %1").arg(restore); };
        e.generatorRecorderMenus = [this](bool on) { log << QStringLiteral("generatorRecorderMenus %1").arg(on); };
        e.showBode = [this] { log << QStringLiteral("showBode"); };
        e.hideBode = [this] { log << QStringLiteral("hideBode"); };
        e.dockBodeNote = [this] { log << QStringLiteral("dockBodeNote"); };
        e.bodeRange = [this](const QString &caption) { log << QStringLiteral("bodeRange ") + caption; };
        e.bodeStop = [this] { log << QStringLiteral("bodeStop"); };
        e.recorderRefreshPositions = [this] { log << QStringLiteral("recorderRefreshPositions"); };
        e.recorderApplyPanel = [this] { log << QStringLiteral("recorderApplyPanel"); };
        e.recorderPlace = [this](const QRect &r) {
            log << QStringLiteral("recorderPlace");
            placed = r;
        };
        e.recorderShow = [this, &rig] {
            log << QStringLiteral("recorderShow");
            // Taken during the call, because the scope is already hidden when the handler returns
            // and the order of the two steps could no longer be told.
            scopeShownAtRecorderShow = rig.form->isVisible();
        };
        e.recorderDemoTables = [this] { log << QStringLiteral("recorderDemoTables"); };
    }
    // The log since the last take.
    QStringList take()
    {
        QStringList l = log;
        log.clear();
        return l;
    }
    QStringList log;
    QRect placed;
    bool scopeShownAtRecorderShow = false;
};

// The scope's "Add Text" window, shown.
struct ScopeNote
{
    explicit ScopeNote(InstrumentGlobals &globals) : g(globals)
    {
        g.Form_9 = &window;
        window.show();
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the window still exists.
    ~ScopeNote() { g.Form_9 = nullptr; }
    InstrumentGlobals &g;
    bool shown = false, transparent = false;
    uint16_t x = 0, y = 0;
    // Members are built in the order they are declared, so the window has to stay last: its
    // initialiser takes the four fields above it.
    TForm_9 window{NoteFields{shown, x, y, transparent}, {}};
};

} // namespace

TEST(InstrumentSwitching, ButtonsWithoutTheirWindowStayDisabled)
{
    // The first four flags say what is connected and whether No_Gen is set; the last three are the
    // expected enabled states of SpeedButton25, 26 and 27.
    struct Case
    {
        const char *name;
        bool generator, bode, recorder, noGen;
        bool fgen, circuit, rec;
    };
    // The circuit analyzer needs the generator as well as the Bode window: with the generator
    // alone its button stays disabled, and No_Gen disables both buttons although everything is
    // connected. The recorder does not depend on the generator.
    const Case cases[] = {
        {"nothing connected", false, false, false, false, false, false, false},
        {"generator only", true, false, false, false, true, false, false},
        {"all connected", true, true, true, false, true, true, true},
        {"all connected, No_Gen", true, true, true, true, false, false, true},
    };
    for (const Case &c : cases) {
        WindowRig rig(false, c.noGen ? "[Menu_220]\r\nNo_Gen=1\r\n" : "");
        InstrumentLog log(rig);
        // The log has just filled in every entry, so removing one has to come after it, and before
        // start(), which sets the buttons.
        if (!c.generator)
            rig.entries.createGenerator = nullptr;
        if (!c.bode)
            rig.entries.showBode = nullptr;
        if (!c.recorder)
            rig.entries.recorderShow = nullptr;
        rig.start();
        // Drops whatever start-up logged, so that a later take holds only the calls made by the
        // button handlers.
        log.take();
        EXPECT_EQ(rig.form->SpeedButton25->isEnabled(), c.fgen) << c.name;
        EXPECT_EQ(rig.form->SpeedButton26->isEnabled(), c.circuit) << c.name;
        EXPECT_EQ(rig.form->SpeedButton27->isEnabled(), c.rec) << c.name;
        // A press from code without the window does nothing either.
        if (!c.generator) {
            rig.form->SpeedButton25Click();
            rig.form->SpeedButton26Click();
            EXPECT_FALSE(rig.g.GenCreated) << c.name;
        }
        if (!c.recorder) {
            rig.form->SpeedButton27Click();
            EXPECT_TRUE(log.take().isEmpty()) << c.name;
        }
    }
}

TEST(InstrumentSwitching, FunctionGeneratorMakesItsWindowOnceThenOnlyShows)
{
    for (const bool demo : {true, false}) {
        WindowRig rig;
        InstrumentLog log(rig);
        rig.start();
        log.take();
        // Set after start-up, so the value passed on has to be the one in force when the button is
        // pressed.
        rig.g.DemoMode = demo;
        const QString hardware = QStringLiteral("setGeneratorHardware %1").arg(demo);
        rig.form->SpeedButton25->click();
        EXPECT_EQ(log.take(), (QStringList{"createGenerator", hardware, "showGenerator 1"}));
        EXPECT_TRUE(rig.g.GenCreated);
        // GenCreated is set by now, so createGenerator is missing from this list, while the
        // hardware choice is passed on again with each press.
        rig.form->SpeedButton25Click();
        EXPECT_EQ(log.take(), (QStringList{hardware, "showGenerator 1"}));
        // The current directory stays the start folder's.
        EXPECT_EQ(QDir::currentPath(), rig.dir.path());
    }
}

TEST(InstrumentSwitching, CircuitAnalyzerFirstSetsCh2AndTheBodeRangeAndKeepsTheGeneratorsHardware)
{
    WindowRig rig;
    InstrumentLog log(rig);
    rig.start();
    // The argument is the attenuator code that AttCh1 also holds; the helper turns it into a
    // button index. The caption of this range, 50mV, is what bodeRange must receive below.
    rig.form->VoltsCh1[voltsDivIndexByCode(14)]->press(); // CH1 50mV
    // CH2 starts on a range other than 1.5V, so that the change to code 29 can be seen.
    rig.form->VoltsCh2[voltsDivIndexByCode(27)]->press(); // CH2 15V
    log.take();
    ScopeNote note(rig.g);

    rig.form->SpeedButton26->click();
    EXPECT_FALSE(note.window.isVisible());
    EXPECT_EQ(rig.g.AttCh2, 29); // 1.5V
    EXPECT_TRUE(rig.form->VoltsCh2[voltsDivIndexByCode(29)]->isDown());
    EXPECT_EQ(rig.g.AttCh1, 14);
    EXPECT_TRUE(rig.g.GenCreated);
    // No setGeneratorHardware: the generator keeps what its settings say.
    EXPECT_EQ(log.take(), (QStringList{"createGenerator", "bodeRange 50mV", "showGenerator 0", "showBode",
                                       "dockBodeNote"}));

    // Once made, only shown; CH2 is left as the user set it.
    rig.form->VoltsCh2[voltsDivIndexByCode(11)]->press(); // 5V
    log.take();
    // This time there is no createGenerator and no bodeRange, and CH2 keeps code 11: the presets
    // belong to the press that makes the generator, not to each opening of the analyzer.
    rig.form->SpeedButton26Click();
    EXPECT_EQ(rig.g.AttCh2, 11);
    EXPECT_EQ(log.take(), (QStringList{"showGenerator 0", "showBode", "dockBodeNote"}));
}

TEST(InstrumentSwitching, CircuitAnalyzerAfterTheGeneratorLeavesCh2)
{
    WindowRig rig;
    InstrumentLog log(rig);
    rig.start();
    const uint8_t ch2 = rig.g.AttCh2;
    rig.form->SpeedButton25Click();
    log.take();
    // The first opening of the analyzer here, yet CH2 is not preset and no bodeRange is sent,
    // because SpeedButton25Click has already made the generator.
    rig.form->SpeedButton26Click();
    EXPECT_EQ(rig.g.AttCh2, ch2);
    EXPECT_EQ(log.take(), (QStringList{"showGenerator 0", "showBode", "dockBodeNote"}));
}

TEST(InstrumentSwitching, TransientRecorderTakesScreenAndHardwareInItsOrder)
{
    WindowRig rig;
    InstrumentLog log(rig);
    rig.form->show();
    rig.start();
    rig.form->SpeedButton25Click(); // the generator exists: its menus follow
    log.take();
    // Both start away from the values the recorder needs, so the 0 and false found afterwards come
    // from the press.
    rig.g.HistoryFillCount = 7;
    rig.g.RecSwitch = true;
    held(rig.g.TimeCode) = 0x5A;
    held(rig.g.TrigOff) = 0;
    ScopeNote note(rig.g);

    // The expected order has the recorder set up and placed first, the Bode run stopped before its
    // window is hidden, and the recorder shown only after that. The demo tables are built last.
    rig.form->SpeedButton27->click();
    EXPECT_FALSE(note.window.isVisible());
    EXPECT_EQ(log.take(), (QStringList{"recorderApplyPanel", "recorderPlace", "bodeStop", "hideBode",
                                       "generatorRecorderMenus 0", "recorderShow", "recorderDemoTables"}));
    // The recorder gets the scope's rectangle with the window frame included, so that it takes the
    // same place on the screen.
    EXPECT_EQ(log.placed, rig.form->frameGeometry());
    EXPECT_TRUE(log.scopeShownAtRecorderShow); // shown first, then the scope hides
    EXPECT_FALSE(rig.form->isVisible());
    EXPECT_EQ(rig.g.HistoryFillCount, 0);
    EXPECT_FALSE(rig.g.RecSwitch);
    EXPECT_EQ(rig.g.SavedTimeCode, 0x5A);
    EXPECT_EQ(rig.g.SavedTrigOff, 0);
    EXPECT_TRUE(rig.g.RecDemoReady);

    // The demo tables are built once per run.
    rig.form->show();
    // RecDemoReady is still true from the first press, which is what keeps recorderDemoTables out
    // of this list. The window had to be shown again because that press hid it.
    rig.form->SpeedButton27Click();
    EXPECT_EQ(log.take(), (QStringList{"recorderApplyPanel", "recorderPlace", "bodeStop", "hideBode",
                                       "generatorRecorderMenus 0", "recorderShow"}));
}

TEST(InstrumentSwitching, TransientRecorderWithHardwareAndNoGenerator)
{
    WindowRig rig;
    InstrumentLog log(rig);
    rig.start();
    log.take();
    // Changed by hand after start-up, so the path for a real instrument is taken without one being
    // there.
    rig.g.DemoMode = false;
    rig.form->SpeedButton27Click();
    // No generator window: its menus are not asked for; no demo tables.
    EXPECT_EQ(log.take(), (QStringList{"recorderApplyPanel", "recorderPlace", "bodeStop", "hideBode", "recorderShow"}));
    EXPECT_FALSE(rig.g.RecDemoReady);
}

TEST(InstrumentSwitching, AfterACalibrationTheRecorderTakesItsPositionsOnce)
{
    WindowRig rig;
    InstrumentLog log(rig);
    rig.entries.calibrate = [] { return true; };
    rig.start();
    rig.form->calibrateAndApply();
    EXPECT_TRUE(rig.g.RecPosRefresh);
    log.take();
    rig.form->SpeedButton27Click();
    const QStringList first = log.take();
    ASSERT_FALSE(first.isEmpty());
    // The new positions have to be taken before recorderApplyPanel and recorderPlace use the
    // window. RecPosRefresh is cleared by the same press, so the next one does not repeat the
    // call.
    EXPECT_EQ(first.front(), QStringLiteral("recorderRefreshPositions"));
    EXPECT_EQ(first.count(QStringLiteral("recorderRefreshPositions")), 1);
    EXPECT_FALSE(rig.g.RecPosRefresh);
    rig.form->SpeedButton27Click();
    EXPECT_FALSE(log.take().contains(QStringLiteral("recorderRefreshPositions")));
}

TEST(InstrumentSwitching, TransientRecorderHidesAShownParametersWindowAndKeepsItsTick)
{
    WindowRig rig;
    InstrumentLog log(rig);
    rig.form->show();
    rig.start();
    ASSERT_NE(rig.g.Form_99, nullptr);

    rig.form->MoreData1Click();
    ASSERT_TRUE(rig.g.Form_99->isVisible());
    rig.form->SpeedButton27Click();
    EXPECT_FALSE(rig.g.Form_99->isVisible());
    EXPECT_TRUE(rig.form->MoreData1->isChecked());

    // Not shown: not ticked.
    rig.form->show();
    // The tick records whether the window was visible at the moment of the press. The first press
    // found it shown and kept the tick; it has stayed hidden since, so this press clears it.
    rig.form->SpeedButton27Click();
    EXPECT_FALSE(rig.g.Form_99->isVisible());
    EXPECT_FALSE(rig.form->MoreData1->isChecked());
}

TEST(ExitAndFiles, ExitToMenuStartsTheLauncherAndCloses)
{
    {
        WindowRig rig;
        rig.form->show();
        rig.start();
        QStringList started;
        // Catches the program name instead of starting a process. It is set after start() and
        // before the exit handler, which is the one that calls it.
        rig.form->startProgram = [&](const QString &p) { started << p; };
        rig.form->ExittoMenu1Click();
        EXPECT_EQ(started.size(), 1);
        // value(0) gives an empty string for an empty list, so a launcher that was never started
        // fails this check instead of reading past the end.
        EXPECT_TRUE(started.value(0).endsWith(QStringLiteral("Voltbench.EXE"), Qt::CaseInsensitive));
        EXPECT_TRUE(rig.form->isClosed());
    }
    {
        // The real start of a launcher that is nowhere: not reported, closed.
        WindowRig rig;
        rig.form->show();
        rig.start();
        rig.dialogs.messages.clear(); // the demo notice
        rig.form->ExittoMenu1Click();
        EXPECT_TRUE(rig.dialogs.messages.isEmpty());
        EXPECT_TRUE(rig.form->isClosed());
    }
    WindowRig rig;
    rig.form->show();
    rig.start();
    int started = 0;
    rig.form->startProgram = [&](const QString &) { ++started; };
    // The plain exit closes the window just as the way to the menu does, but must not start the
    // launcher.
    rig.form->ExitClick();
    EXPECT_TRUE(rig.form->isClosed());
    EXPECT_EQ(started, 0);
}

TEST(ExitAndFiles, TheLauncherIsFoundBesideTheProgramInAnyCase)
{
    struct Case
    {
        const char *present; // file beside the program, "" none
        bool isFolder;
        bool found;
    };
    const Case cases[] = {
        {"Voltbench.EXE", false, true},
        {"voltbench.exe", false, true},
        {"VOLTBENCH.exe", false, true},
        {"Voltbench.EXE", true, false}, // a folder of that name is no program
        {"Voltbench", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        if (*c.present) {
            if (c.isFolder) {
                QDir(dir.path()).mkdir(QString::fromLatin1(c.present));
            } else {
                // Opening for writing creates an empty file, which is enough for the search: a
                // matching name that is not a folder counts, whatever the contents.
                QFile f(dir.filePath(QString::fromLatin1(c.present)));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        // A hit comes back as a full path in the spelling found on disk, so "voltbench.exe" is
        // returned as such. Without a hit the result is the bare name with no folder.
        const QString got = TForm1::suiteLauncher(dir.path());
        if (c.found)
            EXPECT_EQ(got, dir.filePath(QString::fromLatin1(c.present))) << c.present;
        else
            EXPECT_EQ(got, QStringLiteral("Voltbench.EXE")) << c.present; // then PATH
    }
}

TEST(ExitAndFiles, OpenDsoDataRunsTheLoaderAndIsDisabledWithoutIt)
{
    {
        WindowRig rig;
        rig.start();
        EXPECT_FALSE(rig.form->OpenData1->isEnabled());
        rig.form->OpenData1Click(); // nothing to run, no crash
    }
    WindowRig rig;
    int loads = 0;
    // Connected before start(), which enables the menu item by whether there is a loader.
    rig.entries.loadDsoData = [&] { ++loads; };
    rig.start();
    EXPECT_TRUE(rig.form->OpenData1->isEnabled());
    EXPECT_EQ(rig.form->OpenData1->text(), QStringLiteral("Open DSO Data..."));
    rig.form->OpenData1->trigger();
    EXPECT_EQ(loads, 1);
}

TEST(SmallDialogs, AboutBoxOfTheHelpMenu)
{
    WindowRig rig;
    rig.start();
    QString caption;
    QStringList texts;
    int shown = 0;
    {
        platform::ScopedModalScript script([&](QDialog &d) {
            ++shown;
            caption = d.windowTitle();
            // Labels without text are passed over. The rest are compared in the order findChildren
            // gives them, so a label added to the box or moved within it changes the expected
            // list.
            for (const QLabel *l : d.findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    texts << l->text();
            // Ends the modal dialog; until it is closed, About2Click does not return.
            static_cast<TAboutBox &>(d).OKButton->click();
        });
        rig.form->About2Click();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, QStringLiteral("Oscilloscope"));
    EXPECT_EQ(texts, (QStringList{"Oscilloscope", "Software for Korvane PC oscilloscope VSA220", "Version 2.03",
                                  "For Windows® 95/98/ME/2000/NT4/XP"}));
}

TEST(SmallDialogs, GsNoticeNeverIsKeptAndThisSessionIsForgotten)
{
    struct Case
    {
        const char *name;
        bool session, never;
        bool shownAgain;       // in this run
        bool shownAfterRestart;
        const char *stored;
    };
    // The session tick silences the rest of the run but stores NoNote=0, so the notice returns
    // after a restart. The never tick does both, and it wins when the two are ticked together.
    const Case cases[] = {
        {"nothing ticked", false, false, true, true, "NoNote=0"},
        {"during this session", true, false, false, true, "NoNote=0"},
        {"never", false, true, false, false, "NoNote=1"},
        {"both", true, true, false, false, "NoNote=1"},
    };
    for (const Case &c : cases) {
        QByteArray ini;
        {
            WindowRig rig;
            TBtnBottomDlg3 notice(rig.g);
            int shown = 0;
            QStringList texts;
            // The real notice is connected here, so its ticks go through rig.g to the ini that is
            // written at the close.
            rig.entries.showGsNotice = [&] { notice.run(); };
            rig.start();
            {
                platform::ScopedModalScript script([&](QDialog &d) {
                    ++shown;
                    for (const QLabel *l : d.findChildren<QLabel *>())
                        texts << l->text();
                    // A click toggles the box, so a second showing would clear it again. That
                    // cannot spoil a case, since the ones with a tick expect the notice only once.
                    if (c.session)
                        notice.CheckBox1->click();
                    if (c.never)
                        notice.CheckBox2->click();
                    notice.OKBtn->click();
                });
                // The mode is entered twice with one exit between, so the notice appears 2 times
                // when nothing is ticked and 1 time otherwise.
                rig.form->ms220on(writerOf(Owner::User));
                rig.form->ms220off(writerOf(Owner::User));
                rig.form->ms220on(writerOf(Owner::User));
            }
            EXPECT_EQ(shown, c.shownAgain ? 2 : 1) << c.name;
            EXPECT_EQ(notice.windowTitle(), QStringLiteral("Oscilloscope"));
            EXPECT_TRUE(texts.contains(QStringLiteral("The 1GS/s sampling mode is now enabled"))) << c.name;
            EXPECT_TRUE(texts.contains(QStringLiteral("- Triggering is set ON to get stable images")));
            EXPECT_TRUE(texts.contains(QStringLiteral("- This mode is usable only for repetitive signals")));
            EXPECT_TRUE(texts.contains(QStringLiteral("Do not display this message again: ")));
            rig.form->ms220off(writerOf(Owner::User));
            EXPECT_TRUE(rig.form->close());
            EXPECT_TRUE(rig.iniText().contains(QString::fromLatin1(c.stored))) << c.name;
            // Read after close(), when the stored NoNote is in the file. The bytes then become the
            // settings of the next rig, which stands for a restart.
            QFile f(rig.dir.filePath(QStringLiteral("Oscivue.ini")));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            ini = f.readAll();
        }
        WindowRig next(false, ini);
        TBtnBottomDlg3 notice(next.g);
        int shown = 0;
        // Only a counter this time, so no dialog opens and no script is needed. The new rig has
        // globals of its own, so only the ini can carry the choice over.
        next.entries.showGsNotice = [&] { ++shown; };
        next.start();
        next.form->ms220on(writerOf(Owner::User));
        EXPECT_EQ(shown, c.shownAfterRestart ? 1 : 0) << c.name;
    }
}
