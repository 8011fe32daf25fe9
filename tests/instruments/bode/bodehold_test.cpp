// While a Bode sweep runs it alone drives the oscilloscope's mode, Run and
// Single, time base and trigger and the generator's settings. The program's
// windows as the program makes them, in demo mode; the user's clicks reach
// the controls through the mouse.

#include "instruments/support/acquisitiontext.h"
#include "instruments/support/appwindowsrig.h"
#include "scope/speedbutton.h"
#include "scope/timebase.h"

#include "bode/tbode_plot.h"
#include "common/ownership.h"
#include "recorder/recorderwindows.h"
#include "recorder/tform1_rec.h"
#include "controls/statuslabel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::AppRig;

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

// Sweeps with `act` tried at the third point; `unchanged` is asked right
// after it. The sweep ends by itself with all its points.
void expectHeld(AppRig &rig, const std::function<void()> &act, const std::function<bool()> &unchanged)
{
    bool asked = false, kept = false;
    const bool nestedRun = rig.sweepWith([&] {
        act();
        asked = true;
        kept = unchanged();
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(nestedRun);
    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
    EXPECT_TRUE(rig.bode().memoLines().last().startsWith(QLatin1String("1000\t")));
    EXPECT_EQ(rig.bode().Label5->text().toStdString(), "");
    EXPECT_FALSE(rig.bodeState().BodeRunning);
    EXPECT_FALSE(rig.g.SpectrumMode);
    EXPECT_DOUBLE_EQ(rig.g.Generator->GenFrequency, 1000);
}

} // namespace

TEST(BodeHold, WhileASweepRunsOtherPathsLeaveTheInstrumentsToIt)
{
    struct Case
    {
        const char *path;
        std::function<void(AppRig &)> act;
        std::function<bool(AppRig &)> unchanged;
        bool told; // refused with a message rather than held quietly
    };
    const Case cases[] = {
        {"Spectrum Analyzer", [](AppRig &r) { click(r.scope().SpectrumButton); },
         [](AppRig &r) { return !r.g.SpectrumMode; }, false},
        {"Run", [](AppRig &r) { click(r.scope().SpeedButtonRun); },
         [](AppRig &r) { return !r.scope().runActive(); }, false},
        {"time base", [](AppRig &r) { click(r.scope().TimeDivButtons[timeBaseIndex("5us")]); },
         [](AppRig &r) { return r.g.TimeValue == 200000; }, false},
        {"CH1 ON", [](AppRig &r) { click(r.scope().CH1on); },
         [](AppRig &r) { return r.g.Ch1On && r.scope().CH1on->isDown(); }, false},
        {"CH2 ON", [](AppRig &r) { click(r.scope().CH2on); },
         [](AppRig &r) { return r.g.Ch2On && r.scope().CH2on->isDown(); }, false},
        {"trigger ON", [](AppRig &r) { click(r.scope().SpeedButton7); },
         [](AppRig &r) { return r.scope().SpeedButton8->isDown(); }, false},
        {"AUTOSET", [](AppRig &r) { click(r.scope().Autoset1); },
         [](AppRig &r) { return r.g.TimeValue == 200000 && r.scope().SpeedButton8->isDown(); }, false},
        {"typed generator frequency",
         [](AppRig &r) {
             click(r.gen().Image5);
             if (!r.gen().Edit1->isHidden()) {
                 r.gen().Edit1->setText(QStringLiteral("75"));
                 QTest::keyClick(r.gen().Edit1, Qt::Key_Return);
             }
         },
         [](AppRig &r) { return r.g.Generator->GenFrequency == 300; }, false},
        {"generator Square", [](AppRig &r) { click(r.gen().SpeedButton11); },
         [](AppRig &r) { return r.g.Generator->GenFunctionType == 1; }, false},
        {"wave sequence Run",
         [](AppRig &r) {
             r.sequence().Memo1->setPlainText(QStringLiteral("1,1,2,1,0,5\n"));
             click(r.sequence().Button1);
         },
         [](AppRig &r) { return !r.sequence().engine().active(); }, true},
        {"Recall Settings", [](AppRig &r) { r.scope().recallSetupFrom(r.emptySetup()); },
         [](AppRig &r) { return r.bodeState().BodeRunning && r.bode().isVisible(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        AppRig rig;
        expectHeld(rig, [&] { c.act(rig); }, [&] { return c.unchanged(rig); });
        if (c.told) {
            ASSERT_EQ(rig.dialogs.messages.size(), 1);
            EXPECT_TRUE(rig.dialogs.messages[0].contains(QLatin1String("sweep"))) << rig.dialogs.messages[0].toStdString();
        } else {
            EXPECT_EQ(rig.dialogs.messages.join('|').toStdString(), "");
        }
        // Free again once the sweep has ended.
        EXPECT_TRUE(rig.scope().SpectrumButton->isEnabled());
        EXPECT_TRUE(rig.scope().SpeedButtonRun->isEnabled());
        EXPECT_TRUE(rig.scope().CH1on->isEnabled());
        EXPECT_TRUE(rig.scope().CH2on->isEnabled());
        EXPECT_TRUE(rig.gen().SpeedButton11->isEnabled());
        rig.sequence().engine().stop();
    }
}

// The V Range buttons stay usable under a running sweep.
TEST(BodeHold, TheVRangeStaysUsable)
{
    AppRig rig;
    rig.atThirdPoint([&] { click(rig.scope().VoltsCh1[2]); }); // 50mV
    rig.bode().SpeedButton1Click();
    EXPECT_TRUE(rig.scope().VoltsCh1[2]->isDown());
    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
}

// A remote command for the acquisition waits in the mailbox while the sweep
// runs and acts after it.
TEST(BodeHold, RemoteCommandsForTheAcquisitionWaitForTheSweep)
{
    AppRig rig;
    TFormx1 &remote = rig.windows->remoteWindow;
    const auto send = [&](int32_t command, int32_t argument) {
        rig.box.setSlot(1, argument);
        rig.box.setSlot(0, command);
    };
    const auto poll = [&] {
        remote.Timer1.fire();
        QCoreApplication::processEvents();
    };
    int waiting = -1;
    const bool nestedRun = rig.sweepWith([&] {
        send(remote::rcRun, 1);
        poll();
        poll();
        waiting = rig.box.slot(0);
    });
    EXPECT_FALSE(nestedRun);
    EXPECT_EQ(waiting, remote::rcRun);
    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
    EXPECT_EQ(rig.bode().Label5->text().toStdString(), "");
    // After the sweep the Run acts.
    rig.onPump = [&] {
        if (rig.scope().runActive()) {
            rig.scope().SpeedButtonRun->setDown(false);
            rig.scope().SpeedButtonRunClick();
        }
    };
    remote.Timer1.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.box.slot(0), 0);
    EXPECT_TRUE(rig.g.AcqIdle);
}

// Bode's Stop ends the sweep also when a Run loop runs inside it.
TEST(BodeHold, StopEndsARunLoopInsideTheSweep)
{
    AppRig rig;
    int nestedPumps = 0;
    bool forced = false;
    rig.atThirdPoint([&] {
        // What the plotter's own one-shot Run or a path that bypasses the
        // buttons does.
        rig.scope().SpeedButtonRun->setDown(true);
        rig.scope().SpeedButtonRunClick();
    });
    auto third = rig.onPump;
    rig.onPump = [&, third] {
        third();
        if (!rig.scope().runActive())
            return;
        ++nestedPumps;
        if (nestedPumps == 20) {
            rig.bode().SpeedButton2->setDown(true);
            rig.bode().SpeedButton2Click();
        } else if (nestedPumps > 500 && !forced) {
            forced = true;
            rig.scope().SpeedButtonRun->setDown(false);
            rig.scope().SpeedButtonRunClick();
        }
    };
    rig.bode().SpeedButton1Click();
    EXPECT_FALSE(forced);
    EXPECT_FALSE(rig.bodeState().BodeRunning);
    EXPECT_FALSE(rig.scope().runActive());
    // The Run is the user's, refused while the sweep holds the acquisition:
    // no loop runs inside the sweep, which measures every point.
    EXPECT_EQ(nestedPumps, 0);
    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
}

// The plotter's automatic scale presses Run a second after it is switched
// on: under a sweep started in that second, it does not.
TEST(BodeHold, TheAutomaticScalesRunWaitsNotUnderASweep)
{
    AppRig rig;
    rig.bode().AutomaticVoltageScale1Click();
    ASSERT_TRUE(rig.bode().Timer1.isEnabled());
    const bool nestedRun = rig.sweepWith([&] { rig.bode().Timer1.fire(); });
    EXPECT_FALSE(nestedRun);
    EXPECT_EQ(rig.bode().memoLines().size(), 1 + 10);
}

// A sweep is not started while the wave sequence plays, and says why.
TEST(BodeHold, NoSweepWhileTheWaveSequenceRuns)
{
    AppRig rig;
    rig.sequence().Memo1->setPlainText(QStringLiteral("1,1,2,1,0,5\n"));
    rig.sequence().Button1Click();
    ASSERT_TRUE(rig.sequence().engine().active());
    rig.bode().SpeedButton1Click();
    EXPECT_FALSE(rig.bodeState().BodeRunning);
    EXPECT_TRUE(rig.bode().SpeedButton2->isDown());
    EXPECT_TRUE(rig.bode().memoLines().isEmpty());
    EXPECT_TRUE(rig.bode().Label5->text().contains(QLatin1String("sequence"))) << rig.bode().Label5->text().toStdString();
    rig.sequence().engine().stop();
}

// The recorder takes the instruments: the sweep ends, and says so. The
// recorder writes its settings only once the sweep has given the
// acquisition back, and the sweep records nothing after it was told to end:
// every point is measured with the settings the sweep set.
TEST(BodeHold, TheRecorderTakesTheInstrumentsOnceTheSweepHasEnded)
{
    AppRig rig;
    InstrumentGlobals &g = rig.g;
    const auto settings = [&g] { return testsupport::acquisitionText(g); };
    QString atPress;
    qsizetype pointsAtPress = -1;
    QStringList underSweep; // settings seen while the sweep still held the acquisition
    bool recorderShownUnderSweep = false;
    // The recorder's panel differs from the scope's: CH2 grounded.
    rig.windows->recorderWindows->recorder.SpeedButton_gnd2->setDown(true);
    const auto sweepHolds = [&g] { return g.Owners.holder(Ownership::Acquisition) == Owner::Sweep; };
    const auto look = [&] {
        if (atPress.isEmpty() || !sweepHolds())
            return;
        if (settings() != atPress)
            underSweep << settings();
        recorderShownUnderSweep |= rig.windows->recorderWindows->recorder.isVisible();
    };
    rig.atThirdPoint([&] {
        atPress = settings();
        pointsAtPress = rig.bode().memoLines().size();
        click(rig.scope().SpeedButton27);
        look();
    });
    const auto third = rig.onPump;
    rig.onPump = [&, third] {
        third();
        look();
    };
    rig.bode().SpeedButton1Click();
    rig.onPump = nullptr;

    EXPECT_FALSE(rig.bodeState().BodeRunning);
    EXPECT_FALSE(g.Owners.held(Ownership::Both));
    EXPECT_EQ(underSweep.join(QLatin1Char('\n')).toStdString(), "") << "before: " << atPress.toStdString();
    EXPECT_FALSE(recorderShownUnderSweep);
    EXPECT_EQ(rig.bode().memoLines().size(), pointsAtPress) << "a point recorded after the sweep was told to end";
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig.dialogs.messages[0].contains(QLatin1String("Recorder"))) << rig.dialogs.messages[0].toStdString();
    // Then the recorder has the instruments, with its own settings.
    EXPECT_TRUE(rig.windows->recorderWindows->recorder.isVisible());
    EXPECT_FALSE(rig.scope().isVisible());
    EXPECT_FALSE(rig.bode().isVisible());
}

// A recall, with no sweep, leaves the plotter shown or hidden as it was.
TEST(BodeHold, RecallLeavesThePlotterAsItWas)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        AppRig rig;
        rig.bode().setVisible(shown);
        rig.scope().recallSetupFrom(rig.emptySetup());
        EXPECT_EQ(rig.bode().isVisible(), shown);
    }
}

// The refusal is long; the status line shows it within the window, which
// keeps its width and its least width, and the whole text is its tool tip.
TEST(BodeHold, TheRefusalNeverWidensThePlotter)
{
    AppRig rig;
    TBode_plot &bode = rig.bode();
    bode.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bode));
    const int width = bode.width();
    const int least = bode.minimumSizeHint().width();
    rig.sequence().Memo1->setPlainText(QStringLiteral("1,1,2,1,0,5\n"));
    rig.sequence().Button1Click();
    ASSERT_TRUE(rig.sequence().engine().active());
    bode.SpeedButton1Click();
    QCoreApplication::processEvents();
    const QString refusal = bode.Label5->text();
    ASSERT_GT(QFontMetrics(bode.Label5->font()).horizontalAdvance(refusal), width) << "a text wider than the window";
    EXPECT_EQ(bode.width(), width);
    EXPECT_LE(bode.minimumSizeHint().width(), least);
    EXPECT_LE(bode.minimumWidth(), least);
    auto *status = dynamic_cast<platform::StatusLabel *>(bode.Label5);
    ASSERT_TRUE(status);
    const QStringList shown = status->shownLines();
    ASSERT_FALSE(shown.isEmpty());
    for (const QString &line : shown)
        EXPECT_LE(QFontMetrics(bode.Label5->font()).horizontalAdvance(line), status->contentsRect().width()) << line.toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("The wave sequence"))) << shown.first().toStdString();
    rig.sequence().engine().stop();
}
