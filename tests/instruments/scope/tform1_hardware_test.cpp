/*
 * Starts the scope window against an emulated instrument and checks how start-up ends: test
 * passed, test failed, demo fallback or closed at once. The first WindowRig argument says whether
 * there is a port, the second supplies the stored settings, and rig.emu plays the instrument.
 * Emulator settings and dialog answers have to be in place before start(), or before Timer3 fires
 * where a test creates the form by hand. The outcome is read from the flags in rig.g, the recorded
 * dialogs, the emulator's power pulses and the ini text.
 */
#include "windowrig.h"

#include <gtest/gtest.h>

using testsupport::hardwareIni;
using testsupport::WindowRig;

TEST(ScopeWindowHardware, AnsweringInstrumentPassesTheTestAndRunAcquires)
{
    WindowRig rig(true, hardwareIni());
    // These two bytes come back inverted after the run: 255 - 100 = 155 in the part of Samples
    // that begins at 4096, and 255 - 50 = 205 in the part that begins at 0.
    rig.emu.setConstant(100, 50);
    rig.emu.setTriggerDelay(30);
    rig.start();
    EXPECT_FALSE(rig.g.DemoMode);
    EXPECT_FALSE(rig.g.HwTestFailed);
    EXPECT_EQ(rig.dialogs.noHardwareShown, 0);
    EXPECT_TRUE(rig.dialogs.messages.isEmpty()) << rig.dialogs.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rig.g.AttCh1, 11); // 5V after the test
    EXPECT_EQ(rig.g.TimeValue, 100000);
    EXPECT_GE(rig.emu.powerPulses(), 1);

    rig.run(2);
    EXPECT_EQ(rig.published, 2);
    EXPECT_GE(rig.emu.frames(), 2);
    // Samples hold 255 minus the byte read.
    EXPECT_EQ(rig.g.Samples[4096 + 100], 155);
    EXPECT_EQ(rig.g.Samples[100], 205);
    // After Stop the acquisition-control bits are (1,1).
    ASSERT_FALSE(rig.emu.words().empty());
    EXPECT_EQ(rig.emu.words().back().acqA(), 1);
    EXPECT_EQ(rig.emu.words().back().acqB(), 1);

    // Counted just before the close, so that pulses from start-up and the run cannot satisfy the
    // check on the power-off sequence.
    const int pulses = rig.emu.powerPulses();
    EXPECT_TRUE(rig.form->close());
    EXPECT_GT(rig.emu.powerPulses(), pulses); // the power-off sequence
    // An orderly close clears the marker; a start that finds Running=1 and wants the hardware asks
    // "Run anyway?" first.
    EXPECT_TRUE(rig.iniText().contains(QStringLiteral("Running=0")));
}

TEST(ScopeWindowHardware, StuckFlagFailsTwiceAndShowsNoHardwareResponse)
{
    // One test's worth of power-on pulses, from an answering instrument.
    int pulsesPerTest = 0;
    {
        // This rig lives only in the inner block, so it is gone before the failing one is built
        // and nothing but its pulse count is carried over.
        WindowRig answering(true, hardwareIni());
        answering.emu.setTriggerDelay(30);
        answering.start();
        ASSERT_FALSE(answering.g.HwTestFailed);
        pulsesPerTest = answering.emu.powerPulses();
    }
    // With a count of 0 the comparison with 2 * pulsesPerTest below would also hold for an
    // instrument that was never powered on.
    ASSERT_GT(pulsesPerTest, 0);
    WindowRig rig(true, hardwareIni());
    // A delay of -1 makes the hardware test fail, whereas 10 and 30 pass it in the other tests.
    rig.emu.setTriggerDelay(-1);
    rig.start();
    EXPECT_TRUE(rig.g.HwTestFailed);
    EXPECT_EQ(rig.emu.powerPulses(), 2 * pulsesPerTest); // tested twice
    EXPECT_EQ(rig.dialogs.noHardwareShown, 1);
    // Failing the test is kept apart from having no port: the failure flag is set and the dialog
    // shown, but the program does not change to demo mode.
    EXPECT_FALSE(rig.g.DemoMode);
}

// With the instrument the 1GS/s time bases draw the equivalent-time samples
// 1, 1, 1 and 5 pixels apart; only ".02us" interpolates.
TEST(ScopeWindowHardware, GsTimeBasesWithTheInstrument)
{
    WindowRig rig(true, hardwareIni());
    rig.emu.setTriggerDelay(30);
    rig.start();
    ASSERT_FALSE(rig.g.DemoMode);
    // Both tables go by button index: button 0 expects a HorizScale of 4 and 1, button 3 one of 2
    // and 5. TimeValue, TimeCode and the rate text are the same for all four.
    const int magnification[] = {4, 2, 1, 2};
    const int pixels[] = {1, 1, 1, 5};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The buttons are pressed in turn in one window, so from the second round on this also
        // covers changing from one of these time bases to another.
        rig.form->GsButtons[i]->press();
        EXPECT_TRUE(rig.g.GsMode);
        EXPECT_EQ(rig.g.TimeValue, 1);
        EXPECT_EQ(rig.g.TimeCode, 0);
        EXPECT_EQ(rig.g.HorizScale[0], magnification[i]);
        EXPECT_EQ(rig.g.HorizScale[1], pixels[i]);
        EXPECT_EQ(rig.form->state().InterpMode, i == 3 ? 3 : 0);
        EXPECT_EQ(rig.g.TrigOff, 0);
        EXPECT_EQ(rig.form->state().RateText, QStringLiteral("1GS/s"));
    }
}

TEST(ScopeWindowHardware, NoPortFallsBackToDemoWithTheLoadError)
{
    WindowRig rig(false, hardwareIni());
    // Holds DemoMode as it was at each call, so a list of exactly one true shows that the dialog
    // was preset once and only after the fallback.
    QList<bool> presetInDemo;
    rig.entries.presetHardwareDialog = [&] { presetInDemo << rig.g.DemoMode; };
    rig.start();
    EXPECT_TRUE(rig.g.DemoMode);
    EXPECT_EQ(presetInDemo, QList<bool>{true}); // the dialog shows the fallback
    // The order counts: the reason for the failed load comes first, then the notice that the
    // program goes on in demo mode.
    ASSERT_EQ(rig.dialogs.messages.size(), 2);
    EXPECT_EQ(rig.dialogs.captions[0], QStringLiteral("Load Error "));
    EXPECT_TRUE(rig.dialogs.messages[0].contains(QStringLiteral("ppdev module")));
    EXPECT_TRUE(rig.dialogs.messages[0].contains(QStringLiteral("permission on /dev/parport")));
    EXPECT_TRUE(rig.dialogs.messages[1].startsWith(QStringLiteral("Software runs now in Demo Mode.")));
}

TEST(ScopeWindowHardware, DecliningRunAnywayEndsAtOnceWithoutPowerOffOrIniWrite)
{
    WindowRig rig(true, hardwareIni(true));
    rig.dialogs.answers = {false};
    // Creating the form and firing the timer by hand, in place of start(), leaves a point between
    // them where the ini text and pulse count can be taken.
    rig.form->FormCreate();
    const QString iniAfterCreate = rig.iniText();
    const int pulses = rig.emu.powerPulses();
    rig.form->Timer3.fire();
    // The second firing must not ask again; the question count below stays at 1.
    rig.form->Timer3.fire();
    ASSERT_EQ(rig.dialogs.questions.size(), 1);
    EXPECT_TRUE(rig.dialogs.questions[0].endsWith(QStringLiteral("Run anyway?")));
    EXPECT_TRUE(rig.form->isClosed());
    EXPECT_EQ(rig.emu.powerPulses(), pulses);
    // Since the ini is left as it was, Running=1 survives and the next start asks again.
    EXPECT_EQ(rig.iniText(), iniAfterCreate);
    EXPECT_TRUE(rig.iniText().contains(QStringLiteral("Running=1")));
}

TEST(ScopeWindowHardware, AnsweringYesToRunAnywayTestsTheHardware)
{
    WindowRig rig(true, hardwareIni(true));
    rig.dialogs.answers = {true};
    rig.emu.setTriggerDelay(10);
    rig.start();
    EXPECT_EQ(rig.dialogs.questions.size(), 1);
    EXPECT_FALSE(rig.form->isClosed());
    EXPECT_FALSE(rig.g.HwTestFailed);
}

// A second instance finds the port held by the first and the marker set.
// It must ask before falling back to demo mode; otherwise its close would
// clear the first one's marker and store demo mode over the user's choice.
TEST(ScopeWindowHardware, BusyPortWithTheMarkerSetAsksBeforeTheDemoFallback)
{
    const QByteArray ini = "[Hardware]\r\nDemoMode=0\r\n[Status]\r\nRunning=1\r\n";
    {
        WindowRig rig(false, ini);
        rig.dialogs.answers = {false};
        rig.form->FormCreate();
        const QString iniAfterCreate = rig.iniText();
        rig.form->Timer3.fire();
        rig.form->Timer3.fire();
        ASSERT_EQ(rig.dialogs.questions.size(), 1);
        EXPECT_TRUE(rig.dialogs.questions[0].endsWith(QStringLiteral("Run anyway?")));
        // No load error yet: the question comes before the fallback and its messages.
        EXPECT_TRUE(rig.dialogs.messages.isEmpty()) << rig.dialogs.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(rig.form->isClosed());
        // The window has closed itself already; a further close must leave the ini text alone too.
        rig.form->close();
        EXPECT_EQ(rig.iniText(), iniAfterCreate);
        EXPECT_TRUE(rig.iniText().contains(QStringLiteral("Running=1")));
        EXPECT_TRUE(rig.iniText().contains(QStringLiteral("DemoMode=0")));
    }
    {
        // Yes: asked once, then the fallback as without the marker.
        WindowRig rig(false, ini);
        rig.dialogs.answers = {true};
        rig.start();
        EXPECT_EQ(rig.dialogs.questions.size(), 1);
        EXPECT_FALSE(rig.form->isClosed());
        EXPECT_TRUE(rig.g.DemoMode);
        ASSERT_EQ(rig.dialogs.captions.size(), 2);
        EXPECT_EQ(rig.dialogs.captions[0], QStringLiteral("Load Error "));
        EXPECT_TRUE(rig.dialogs.messages[1].startsWith(QStringLiteral("Software runs now in Demo Mode.")));
    }
    {
        // No marker: no question, the fallback as before.
        WindowRig rig(false, "[Hardware]\r\nDemoMode=0\r\n[Status]\r\nRunning=0\r\n");
        rig.start();
        EXPECT_TRUE(rig.dialogs.questions.isEmpty());
        EXPECT_TRUE(rig.g.DemoMode);
    }
    {
        // Demo mode chosen: the port is not wanted, so no question.
        WindowRig rig(false, "[Hardware]\r\nDemoMode=1\r\n[Status]\r\nRunning=1\r\n");
        rig.start();
        EXPECT_TRUE(rig.dialogs.questions.isEmpty());
        EXPECT_FALSE(rig.form->isClosed());
    }
}
