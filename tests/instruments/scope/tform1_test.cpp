#include "windowrig.h"

#include "scope/channels.h"
#include "scope/timebase.h"

#include "instruments/support/positionbar.h"
#include "controls/windowplace.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using testsupport::WindowRig;

TEST(ScopeWindow, DemoStartRunStopAndClose)
{
    WindowRig rig;
    QList<QRect> docked;
    rig.entries.dockNoteWindows = [&](const QRect &scope, const QSize &, const QSize &) { docked << scope; };
    rig.start();
    EXPECT_EQ(docked, QList<QRect>{rig.form->frameGeometry()});
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_EQ(rig.dialogs.messages[0],
              QStringLiteral("Software runs now in Demo Mode.\rClick 'Run' to start the demo."));
    EXPECT_TRUE(rig.g.DemoMode);
    EXPECT_TRUE(rig.g.PrevSessionRunning == false);
    EXPECT_TRUE(rig.form->VoltsCh1[voltsDivIndex("1.5V")]->isDown());
    EXPECT_TRUE(rig.form->VoltsCh2[voltsDivIndex("1.5V")]->isDown());
    EXPECT_EQ(rig.g.AttCh1, 29);
    EXPECT_TRUE(rig.form->TimeDivButtons[timeBaseIndex("1ms")]->isDown());
    EXPECT_EQ(rig.g.TimeValue, 100000);
    EXPECT_EQ(rig.form->TrackBar1->value(), -20);
    EXPECT_EQ(rig.form->TrackBar2->value(), 20);
    EXPECT_EQ(rig.form->state().TimeDivText, QStringLiteral("1ms"));
    EXPECT_EQ(rig.form->state().VoltsDivTextCh1, QStringLiteral("1.5V"));
    // Floating point is always there: the spectrum functions stay on.
    EXPECT_TRUE(rig.form->SpectrumButton->isEnabled());
    EXPECT_TRUE(rig.form->FFTWindow1->isEnabled());
    EXPECT_TRUE(rig.form->FFTOptions1->isEnabled());

    QStringList statuses;
    std::vector<QImage> frames;
    int lastPublished = 0;
    rig.onPump = [&] {
        statuses << rig.form->Label3->text();
        if (rig.published != lastPublished) {
            lastPublished = rig.published;
            frames.push_back(rig.form->display().image().copy());
        }
    };
    rig.msPerPump = 20; // a frame a pump: every record is drawn
    rig.run(5);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Running")));
    EXPECT_EQ(rig.published, 5);
    ASSERT_GE(frames.size(), 4u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i; // free running: the picture drifts
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(rig.g.AcqIdle);
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
    EXPECT_TRUE(rig.g.SaveDataReady);

    EXPECT_TRUE(rig.form->close());
    EXPECT_TRUE(rig.form->isClosed());
    const QString ini = rig.iniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("Running=0"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("[Calibration_220]")));
}

TEST(ScopeWindow, CloseDuringRunIsDeferredUntilTheLoopEnds)
{
    WindowRig rig;
    rig.start();
    bool refused = false;
    rig.onPump = [&] {
        if (rig.published == 2 && !refused) {
            refused = !rig.form->close();
            EXPECT_TRUE(rig.form->Timer1.isEnabled());
            EXPECT_FALSE(rig.form->isClosed());
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick(); // ends on the close request's stop
    EXPECT_TRUE(refused);
    EXPECT_TRUE(rig.g.AcqIdle);
    EXPECT_FALSE(rig.form->isClosed());
    rig.form->Timer1.fire();
    EXPECT_TRUE(rig.form->isClosed());
    EXPECT_TRUE(rig.iniText().contains(QStringLiteral("Running=0")));
}

TEST(ScopeWindow, RunPressedAgainDoesNotNestASecondLoop)
{
    WindowRig rig;
    rig.start();
    int maxDepth = 0;
    int restarts = 0;
    int depth = 0;
    rig.onPump = [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (rig.published == 2 && restarts == 0) {
            ++restarts;
            // Released and pressed again, as the Bode plotter restarts it.
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
            rig.form->SpeedButtonRun->setDown(true);
            rig.form->SpeedButtonRunClick();
            EXPECT_FALSE(rig.g.StopRun);
        }
        if (rig.published >= 4) {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
        --depth;
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(rig.published, 4); // the loop went on after the restart
    EXPECT_TRUE(rig.g.AcqIdle);
}

// Single pressed during Run, then Run pressed while Single waits: Single
// ends, and the Run loop below it goes on (and is still busy) instead of a
// second loop starting inside Single.
TEST(ScopeWindow, RunPressedAgainWhileSingleWaitsInsideRunGoesOnWithRun)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click(); // no trigger: every wait goes on until stopped
    int phase = 0;
    int afterSingle = 0;
    bool busyAfterSingle = true;
    rig.onPump = [&] {
        if (phase == 0 && rig.pumps > 3) {
            phase = 1;
            rig.form->SpeedButtonSingle->setDown(true);
            rig.form->SpeedButtonSingleClick();
            phase = 3;
            busyAfterSingle = !rig.g.AcqIdle;
        } else if (phase == 1) {
            phase = 2;
            rig.form->SpeedButtonRun->setDown(true);
            rig.form->SpeedButtonRunClick();
        } else if (phase == 2 && rig.pumps > 100) {
            rig.g.StopSingle = true; // a safety net: the wait must end by itself
        } else if (phase == 3 && ++afterSingle > 5) {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_EQ(phase, 3);
    EXPECT_LT(rig.pumps, 20);
    EXPECT_TRUE(busyAfterSingle);
    EXPECT_GT(afterSingle, 5);
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Stopped"));
}

TEST(ScopeWindow, RunPressedWhileSingleWaitsStopsSingle)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click(); // the default level lies outside the demo signal
    bool ranRun = false;
    rig.onPump = [&] {
        if (!ranRun && rig.form->SpeedButtonSingle->isDown()) {
            ranRun = true;
            rig.form->SpeedButtonRun->setDown(true);
            rig.form->SpeedButtonRunClick();
        } else if (rig.form->SpeedButtonRun->isDown() && rig.pumps > 20) {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonSingle->setDown(true);
    rig.form->SpeedButtonSingleClick();
    EXPECT_TRUE(ranRun);
    EXPECT_TRUE(rig.g.StopSingle);
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
    EXPECT_EQ(rig.published, 0); // nothing triggered
    EXPECT_TRUE(rig.g.AcqIdle);
}

// Single waits, Run stops it, and a Single pressed inside that Run takes its
// acquisition: the first Single stays ended and does not wait on unseen
// with the button up.
TEST(ScopeWindow, SingleInsideRunDoesNotRestartTheSingleItReplaced)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click(); // the default level lies outside the demo signal
    int phase = 0;
    int pumpsAfter = 0;
    rig.onPump = [&] {
        if (phase == 0 && rig.pumps > 3) {
            phase = 1;
            rig.form->SpeedButtonRun->setDown(true);
            rig.form->SpeedButtonRunClick();
        } else if (phase == 1 && rig.form->runActive()) {
            phase = 2;
            rig.form->SpeedButton8->setDown(true);
            rig.form->SpeedButton8Click(); // free running: this Single takes at once
            rig.form->SpeedButtonSingle->setDown(true);
            rig.form->SpeedButtonSingleClick();
            rig.form->SpeedButton7->setDown(true);
            rig.form->SpeedButton7Click();
            phase = 3;
        } else if (phase == 3 && !rig.form->runActive() && ++pumpsAfter > 50) {
            rig.g.StopSingle = true; // a safety net: the first Single must be over
        }
    };
    rig.form->SpeedButtonSingle->setDown(true);
    rig.form->SpeedButtonSingleClick();
    EXPECT_EQ(phase, 3);
    EXPECT_EQ(pumpsAfter, 0);
    EXPECT_EQ(rig.published, 1);
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);
}

TEST(ScopeWindow, SingleInDemoTakesOneAcquisition)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButtonSingle->setDown(true);
    rig.form->SpeedButtonSingleClick();
    EXPECT_EQ(rig.published, 1);
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isDown());
    EXPECT_TRUE(rig.g.SaveDataReady);
    EXPECT_TRUE(rig.form->state().Ch1Drawn);
    EXPECT_TRUE(rig.form->state().Ch2Drawn);
}

TEST(ScopeWindow, DemoTriggerOnCh1PutsTheCrossingNearTheTriggerPoint)
{
    WindowRig rig;
    rig.start();
    rig.form->demo().setRandom([] { return 0; });
    rig.form->TrackBar3->setValue(75); // raw level 180, inside the CH1 sine
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click();
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Trigger on"));
    rig.run(1);
    const auto &s = rig.g.Samples;
    int crossing = -1;
    for (int n = 1000; n < 1050 && crossing < 0; ++n)
        if (s[4096 + n - 1] <= 180 && s[4096 + n] > 180)
            crossing = n;
    EXPECT_EQ(crossing, 1023);
    // EXT never triggers in the demo.
    rig.form->SpeedButton_ext->setDown(true);
    rig.form->SpeedButton_extClick();
    const int before = rig.published;
    rig.onPump = [&] {
        if (rig.pumps > 200) {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_EQ(rig.published, before);
}

TEST(ScopeWindow, GroundingTheTriggerChannelSwitchesTheTriggerOffAndBack)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click();
    ASSERT_EQ(rig.g.TrigOff, 0);
    rig.form->SpeedButton_gnd2->setDown(true);
    rig.form->SpeedButton_gnd2Click(); // CH2 is not the source
    EXPECT_EQ(rig.g.TrigOff, 0);
    rig.form->SpeedButton_gnd1->setDown(true);
    rig.form->SpeedButton_gnd1Click();
    EXPECT_EQ(rig.g.TrigOff, 64);
    EXPECT_TRUE(rig.g.TrigWanted);
    EXPECT_EQ(rig.g.CouplingCh1->NotGnd, 0);
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Trigger off"));
    rig.form->SpeedButton_dc1->setDown(true);
    rig.form->SpeedButton_dc1Click();
    EXPECT_EQ(rig.g.TrigOff, 0);
    EXPECT_EQ(rig.g.CouplingCh1->NotGnd, 1);
    // AC keeps through GND, with the mark.
    rig.form->SpeedButton_ac1Click();
    EXPECT_EQ(rig.form->state().VoltsDivTextCh1, QStringLiteral("1.5V~"));
    rig.form->SpeedButton_gnd1Click();
    EXPECT_EQ(rig.g.CouplingCh1->AC, 1);
    rig.form->SpeedButton_ac1Click();
    EXPECT_EQ(rig.form->state().VoltsDivTextCh1, QStringLiteral("1.5V~"));
    rig.form->SpeedButton_dc1Click();
    EXPECT_EQ(rig.form->state().VoltsDivTextCh1, QStringLiteral("1.5V"));
}

TEST(ScopeWindow, PositionClipsToTheOffsetDacAndMovesTheDemo)
{
    WindowRig rig;
    rig.start();
    rig.g.CalOffsets.offs_1 = 200;
    rig.form->TrackBar1->setValue(127);
    EXPECT_EQ(rig.g.PosOffsCh1, 55);
    EXPECT_EQ(rig.g.OffsetDacCh1, 255);
    EXPECT_EQ(rig.g.PositionCh1, 127);
    // The demo table follows the position: o1 = 128 - 2 x 127.
    EXPECT_EQ(rig.form->demo().ch1(100), 0);
    rig.form->TrackBar1->setValue(0);
    EXPECT_EQ(rig.g.ZeroCh1, 128);
}

// Calibration offsets at the ends of the 32-bit range (a damaged ini) with
// range corrections that carry the position sum past them.
// A position bar's thumb and the zero-level mark it sets move the same way
// on the screen, by key and by a click beside the thumb, on both channels.
TEST(ScopeWindow, ThePositionThumbMovesWithTheZeroLevelMark)
{
    WindowRig rig;
    rig.start();
    rig.form->show();
    for (const int channel : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "CH" << channel);
        QSlider *bar = channel == 1 ? rig.form->TrackBar1 : rig.form->TrackBar2;
        const int32_t &zero = channel == 1 ? rig.g.ZeroCh1 : rig.g.ZeroCh2;
        testsupport::expectThumbAndMarkMoveUp(bar, [&zero] { return int(zero); });
    }
}

TEST(ScopeWindow, OffsetsAtTheIntegerLimitsHoldTheOffsetDacValue)
{
    WindowRig rig(false, "[Calibration_220]\r\noffs_1=2147483647\r\nv5_offs1=128\r\n"
                         "offs_2=-2147483648\r\nv5_offs2=-1\r\n");
    rig.start();
    EXPECT_EQ(rig.g.CalOffsets.offs_1, std::numeric_limits<int32_t>::max());
    rig.form->SpeedButton5v1Click();
    rig.form->SpeedButton5v2Click();
    rig.form->TrackBar1->setValue(100);
    rig.form->TrackBar2->setValue(-100);
    EXPECT_EQ(rig.g.PosOffsCh1, 100);
    EXPECT_EQ(rig.g.PosOffsCh2, -100);
    EXPECT_EQ(rig.g.OffsetDacCh1, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(rig.g.OffsetDacCh2, std::numeric_limits<int32_t>::min());
    rig.run(1);
    EXPECT_EQ(rig.published, 1);
}

TEST(ScopeWindow, TimeBaseButtons)
{
    WindowRig rig;
    rig.start();
    rig.g.CalOffsets.f20us_offs1 = 4;
    rig.form->TimeDivButtons[timeBaseIndex("20us")]->press();
    EXPECT_EQ(rig.g.TimeValue, 2000);
    EXPECT_EQ(rig.g.TimeCode, 0x55);
    EXPECT_EQ(rig.g.HorizScale[0], 5);
    EXPECT_EQ(rig.g.HorizScale[1], 2);
    EXPECT_EQ(rig.g.TimeOffsCh1, 4);
    EXPECT_EQ(rig.form->state().TimeDivText, QStringLiteral("20us"));
    EXPECT_EQ(rig.form->state().RateText, QStringLiteral("6.25MS/s"));
    EXPECT_EQ(rig.g.TraceStart, 1024);

    rig.form->TimeDivButtons[timeBaseIndex("0.2us")]->press();
    EXPECT_EQ(rig.g.HorizScale[1], 5);
    EXPECT_EQ(rig.form->state().InterpMode, 1);
    EXPECT_TRUE(rig.form->SpeedButton005us->isEnabled());
    rig.form->SpeedButton005us->press();
    EXPECT_TRUE(rig.form->state().LinearInterp);
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Linear interpolation"));

    // The trigger-point button at 0.2us.
    rig.form->SpeedButton24Click();
    EXPECT_EQ(rig.form->ScrollBar2->value(), 28);

    // 1GS/s in the demo: 50 MS/s samples stretched, trigger forced on.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        rig.form->GsButtons[i]->press();
        EXPECT_TRUE(rig.g.GsMode);
        EXPECT_EQ(rig.g.TimeValue, 1);
        EXPECT_EQ(rig.form->state().RateText, QStringLiteral("1GS/s"));
        EXPECT_EQ(rig.g.HorizScale[1], kGsRows[i].demoInterp);
        EXPECT_EQ(rig.g.TrigOff, 0);
        EXPECT_FALSE(rig.form->SpeedButtonSingle->isEnabled());
        EXPECT_FALSE(rig.form->Autoset1->isEnabled());
    }
    rig.form->TimeDivButtons[timeBaseIndex("1ms")]->press();
    EXPECT_FALSE(rig.g.GsMode);
    EXPECT_TRUE(rig.form->SpeedButtonSingle->isEnabled());
    EXPECT_TRUE(rig.form->Autoset1->isEnabled());
}

TEST(ScopeWindow, StoppedTracesFollowTheTimeBase)
{
    WindowRig rig;
    rig.start();
    rig.run(1);
    const QImage at1ms = rig.form->display().image().copy();
    rig.form->TimeDivButtons[timeBaseIndex("0.5ms")]->press();
    EXPECT_DOUBLE_EQ(rig.form->state().DrawZoom, 2.5);
    EXPECT_TRUE(rig.form->state().Ch1Drawn);
    EXPECT_NE(rig.form->display().image(), at1ms);
    // A much faster time base would stretch them below one sample per
    // point: they stay erased.
    rig.form->TimeDivButtons[timeBaseIndex("50us")]->press();
    EXPECT_LT(rig.form->state().DrawZoom, 1.0);
    EXPECT_FALSE(rig.form->state().Ch1Drawn);
}

// On a stopped frame every time base shows its label at once, whether the
// old traces can be redrawn at it or not: the screen is the picture drawn.
TEST(ScopeWindow, AStoppedFrameShowsTheTimeBaseSetAtOnce)
{
    WindowRig rig;
    rig.start();
    rig.form->TimeDivButtons[timeBaseIndex("20ms")]->press();
    rig.run(1);
    const auto screen = [&rig] { return rig.form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const int left = rig.form->display().ScreenLeft;
    const QRect label(left + 452, 3, 60, 12);
    for (const char *caption : {"1ms", "0.5ms", "50us", "20ms"}) {
        SCOPED_TRACE(caption);
        const QImage before = screen();
        rig.form->TimeDivButtons[timeBaseIndex(caption)]->press();
        EXPECT_EQ(rig.form->state().TimeDivText, QString::fromLatin1(caption));
        const QImage shown = screen();
        EXPECT_TRUE(shown.copy(label) != before.copy(label)) << "the old time label stays on the screen";
        EXPECT_TRUE(shown == rig.form->display().image().convertToFormat(QImage::Format_RGB32))
            << "the screen is not the picture drawn";
    }
}

TEST(ScopeWindow, ChannelOffErasesItsTraceAndGreysTheLabel)
{
    WindowRig rig;
    rig.start();
    rig.run(1);
    rig.form->CH1on->setDown(false);
    rig.form->CH1onClick();
    EXPECT_FALSE(rig.g.Ch1On);
    EXPECT_FALSE(rig.form->state().Ch1Drawn);
    EXPECT_TRUE(rig.form->SpeedButtonCh1->isDown());
    EXPECT_EQ(rig.form->LabelCh1->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    rig.form->CH1on->setDown(true);
    rig.form->CH1onClick();
    EXPECT_TRUE(rig.g.Ch1On);
    EXPECT_TRUE(rig.form->state().Ch1Drawn);
}

TEST(ScopeWindow, ColourDialogCancelKeepsColoursWithMatchingPens)
{
    WindowRig rig;
    rig.start();
    std::array<uint32_t, 8> sent{};
    rig.entries.recorderColors = [&](const std::array<uint32_t, 8> &c, bool, bool) { sent = c; };
    // Cancel with nothing picked: the pale default pens stay.
    rig.form->runColorDialog = [](const std::array<uint32_t, 8> &current) {
        ColorDialogResult r;
        r.colours = current;
        return r;
    };
    rig.form->Colors1Click();
    EXPECT_EQ(rig.g.XorPens.XorPenCh1, 0x800000u);
    EXPECT_TRUE(rig.g.DefaultColors);
    rig.form->runColorDialog = [](const std::array<uint32_t, 8> &current) {
        ColorDialogResult r;
        r.colours = current;
        r.colours[ColCh1] = 0x0000FF;        // red
        r.colours[ColBackground] = 0x404040; // undone by Cancel
        return r;
    };
    rig.form->Colors1Click();
    EXPECT_EQ(rig.g.ScopeColors[ColCh1], 0x0000FFu);
    EXPECT_EQ(rig.g.ScopeColors[ColBackground], 0u);
    EXPECT_EQ(sent[ColBackground], 0u);
    EXPECT_EQ(sent[ColCh1], 0x0000FFu);
    EXPECT_EQ(rig.g.XorPens.XorPenCh1, InstrumentGlobals::xorPen(0x0000FF, 0));
    // "Default Colors" brings back the pale default pens.
    rig.form->runColorDialog = [](const std::array<uint32_t, 8> &current) {
        ColorDialogResult r;
        r.colours = current;
        r.defaults = true;
        return r;
    };
    rig.form->Colors1Click();
    EXPECT_EQ(rig.g.XorPens.XorPenCh1, 0x800000u);
    EXPECT_EQ(rig.g.ScopeColors[ColCh1], 0x00FFFFu);
    EXPECT_TRUE(rig.g.DefaultColors);
}

TEST(ScopeWindow, DisplayToggles)
{
    WindowRig rig;
    rig.start();
    rig.run(1);
    const QImage joined = rig.form->display().image().copy();
    rig.form->DotJoin1Click();
    EXPECT_FALSE(rig.g.DotJoin);
    EXPECT_NE(rig.form->display().image(), joined);
    rig.form->DotJoin1Click();
    EXPECT_EQ(rig.form->display().image(), joined);
    rig.form->BrightGrid1Click();
    EXPECT_TRUE(rig.g.BrightGridDso);
    EXPECT_EQ(rig.g.XorPens.GridColor, rig.g.XorPens.BrightGridColor);
    // PERSIST: erasing draws again, traces pile up; releasing clears them.
    rig.form->SpeedButton23->press();
    rig.run(3);
    rig.form->SpeedButton23->press();
    EXPECT_FALSE(rig.form->state().Persist);
    EXPECT_TRUE(rig.form->state().Ch1Drawn);
}

TEST(ScopeWindow, UnwritableSettingsAtCloseAreReportedAndTheCloseFinishes)
{
    WindowRig rig;
    rig.start();
    QFile::remove(rig.dir.filePath(QStringLiteral("Oscivue.ini")));
    QDir(rig.dir.path()).mkdir(QStringLiteral("Oscivue.ini"));
    rig.dialogs.messages.clear();
    EXPECT_TRUE(rig.form->close());
    EXPECT_TRUE(rig.form->isClosed());
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig.dialogs.messages[0].startsWith(QStringLiteral("Unable to write to ")));
}

// A read-only "Oscivue.ini": the Running marker cannot be written at start,
// which is reported, and the start-up goes on to the demo as usual.
TEST(ScopeWindow, ReadOnlySettingsAtStartNeverSkipTheStartUp)
{
    WindowRig rig(false, "[Hardware]\r\nDemoMode=1\r\n");
    const QString path = rig.dir.filePath(QStringLiteral("Oscivue.ini"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    rig.start();
    ASSERT_EQ(rig.dialogs.messages.size(), 2);
    EXPECT_TRUE(rig.dialogs.messages[0].startsWith(QStringLiteral("Unable to write to ")));
    EXPECT_EQ(rig.dialogs.messages[1],
              QStringLiteral("Software runs now in Demo Mode.\rClick 'Run' to start the demo."));
    EXPECT_EQ(rig.g.AttCh1, 29);
    EXPECT_EQ(rig.g.TimeValue, 100000);
    rig.run(1);
    EXPECT_EQ(rig.published, 1);
    EXPECT_TRUE(rig.form->close());
    EXPECT_TRUE(rig.form->isClosed());
    EXPECT_EQ(rig.iniText(), QStringLiteral("[Hardware]\r\nDemoMode=1\r\n"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A damaged window place and size in "Oscivue.ini" (edges beyond the
// integer range) still opens the window, within Qt's coordinate range, and
// the damage is not saved again.
TEST(ScopeWindow, DamagedWindowGeometryStaysInRange)
{
    WindowRig rig(false, "[ScopeMainForm_220]\r\nTop=-2147483648\r\nLeft=2147483647\r\n"
                         "Width=2147483647\r\nHeight=-5\r\n");
    rig.start();
    const QRect r = rig.form->geometry();
    EXPECT_LE(r.left(), 16777215);
    EXPECT_GE(r.top(), -16777215);
    EXPECT_GE(r.right(), r.left() - 1);
    rig.run(1);
    EXPECT_EQ(rig.published, 1);
    EXPECT_TRUE(rig.form->close());
    // Values beyond any window are not written back.
    EXPECT_FALSE(rig.iniText().contains(QStringLiteral("=2147483647"))) << rig.iniText().toStdString();
    EXPECT_FALSE(rig.iniText().contains(QStringLiteral("=-2147483648"))) << rig.iniText().toStdString();
}

// The window is never smaller than its design size, nor than its controls
// need: a smaller stored size opens at the least size, a resize below it is
// refused, and every control stays whole inside the window without covering
// another.
TEST(ScopeWindow, WindowKeepsItsLeastSizeAndEveryControlShows)
{
    WindowRig rig(false, "[ScopeMainForm_220]\r\nTop=10\r\nLeft=20\r\nWidth=500\r\nHeight=400\r\n");
    rig.start();
    rig.form->show();
    const QSize least = rig.form->minimumSize();
    EXPECT_GE(least.width(), 736);
    EXPECT_GE(least.height(), 577);
    EXPECT_GE(least.width(), rig.form->minimumSizeHint().width());
    EXPECT_GE(least.height(), rig.form->minimumSizeHint().height());
    EXPECT_EQ(rig.form->size(), least);
    // The stored place is the outer frame's.
    const QRect outer = platform::outerGeometry(rig.form.get());
    EXPECT_EQ(outer.topLeft(), QPoint(20, 10));
    EXPECT_EQ(outer.size(), least.grownBy(platform::frameMargins(rig.form.get())));

    rig.form->resize(500, 400);
    EXPECT_EQ(rig.form->size(), least);
    QCoreApplication::processEvents();
    std::vector<QRect> buttons;
    for (QWidget *w : rig.form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(rig.form.get()) || w->isWindow())
            continue;
        const QRect r(w->mapTo(rig.form.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(rig.form->rect().contains(r)) << w->metaObject()->className() << " "
                                                  << w->objectName().toStdString();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            for (const QRect &other : buttons)
                EXPECT_FALSE(r.intersects(other)) << b->text().toStdString();
            buttons.push_back(r);
        }
    }
    EXPECT_GT(buttons.size(), 50u);

    // The close writes the outer size the window has.
    EXPECT_TRUE(rig.form->close());
    EXPECT_TRUE(rig.iniText().contains(QStringLiteral("Width=%1").arg(outer.width()))) << rig.iniText().toStdString();
    EXPECT_TRUE(rig.iniText().contains(QStringLiteral("Height=%1").arg(outer.height())));
}

TEST(ScopeWindow, HiddenScopeStartsTheDemoQuietlyAndOpensTheGenerator)
{
    WindowRig rig(false, "[Menu_220]\r\nHide_scope=1\r\n");
    int created = 0, shown = 0;
    std::vector<bool> demo;
    rig.entries.createGenerator = [&] { ++created; };
    rig.entries.setGeneratorHardware = [&](bool d) { demo.push_back(d); };
    rig.entries.showGenerator = [&](bool restore) { shown += restore ? 1 : 0; };
    rig.form->show();
    rig.start();
    EXPECT_TRUE(rig.g.HideScope);
    EXPECT_FALSE(rig.form->isVisible());
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    EXPECT_EQ(rig.g.AttCh1, 29);   // the demo tables were built
    // Shown once per tick of the start-up timer, made only once.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(rig.g.GenCreated);
    EXPECT_EQ(demo, (std::vector<bool>{true, true}));
}

TEST(ScopeWindow, DemoPacingByTimeBase)
{
    WindowRig rig;
    rig.start();
    int armedAt1ms = 0;
    rig.onPump = [&] {
        if (rig.form->Timer4.isEnabled())
            ++armedAt1ms;
        EXPECT_FALSE(rig.form->Timer2.isEnabled()); // trigger off: no seconds counted
    };
    rig.run(3);
    EXPECT_EQ(rig.form->Timer4.interval(), 2); // round(100000 x 0.00001) + 1
    EXPECT_GT(armedAt1ms, 0);
    EXPECT_FALSE(rig.form->Timer4.isEnabled());

    rig.form->TimeDivButtons[timeBaseIndex("0.1ms")]->press();
    int armedFast = 0;
    rig.onPump = [&] { armedFast += rig.form->Timer4.isEnabled(); };
    rig.run(3);
    // Frames wait for the timer, not a processor's pace.
    EXPECT_GT(armedFast, 0);
    EXPECT_EQ(rig.form->Timer4.interval(), 4);
}

TEST(ScopeWindow, StopBeforeAnyTriggerDrawsNothing)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click(); // the default level is outside the demo signal
    const QImage before = rig.form->display().image().copy();
    QStringList statuses;
    rig.onPump = [&] {
        statuses << rig.form->Label3->text();
        if (rig.pumps > 50) {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_EQ(rig.published, 0);
    EXPECT_EQ(rig.form->display().image(), before);
    EXPECT_EQ(statuses.value(0), QStringLiteral("Waiting for trigger"));
    EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Stopped"));
}

TEST(ScopeWindow, GsTimeBaseWhileSingleWaitsEndsTheWait)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click(); // no trigger in the demo at the default level
    bool pressed = false;
    rig.onPump = [&] {
        if (!pressed) {
            pressed = true;
            rig.form->GsButtons[1]->press();
        }
        if (rig.pumps > 100) // a safety net: the wait must end by itself
            rig.g.StopSingle = true;
    };
    rig.form->SpeedButtonSingle->setDown(true);
    rig.form->SpeedButtonSingleClick();
    EXPECT_LT(rig.pumps, 5);
    EXPECT_FALSE(rig.form->SpeedButtonSingle->isEnabled());
    EXPECT_EQ(rig.published, 0);
}

TEST(ScopeWindow, OnlyCh1RangesReachTheBodePlotter)
{
    WindowRig rig;
    rig.start();
    QStringList ranges;
    rig.entries.bodeRange = [&](const QString &c) { ranges << c; };
    rig.form->VoltsCh2[0]->press();
    EXPECT_TRUE(ranges.isEmpty());
    EXPECT_EQ(rig.g.AttCh2, 6);
    rig.form->VoltsCh1[7]->press();
    EXPECT_EQ(ranges, QStringList{QStringLiteral("15V")});
    EXPECT_EQ(rig.g.AttCh1, 27);
    EXPECT_EQ(rig.form->state().VoltsDivTextCh1, QStringLiteral("15V"));
}

TEST(ScopeWindow, TriggerSourceAndEdge)
{
    WindowRig rig;
    rig.start();
    rig.form->SpeedButton7->setDown(true);
    rig.form->SpeedButton7Click();
    const QImage before = rig.form->display().image().copy();
    // The source already selected: only a pending clear happens.
    rig.form->SpeedButton3Click();
    EXPECT_EQ(rig.form->display().image(), before);
    rig.form->SpeedButton4->setDown(true);
    rig.form->SpeedButton4Click();
    EXPECT_EQ(rig.g.TrigSource, 0);
    EXPECT_EQ(rig.form->Label3->palette().color(QPalette::WindowText), QColor::fromRgb(bgrToRgb(0x00FF00)));
    EXPECT_NE(rig.form->display().image(), before); // the level mark moved to the CH2 pen
    rig.form->SpeedButton6->setDown(true);
    rig.form->SpeedButton6Click();
    EXPECT_EQ(rig.g.TrigEdge, 0);
    rig.form->SpeedButton8Click();
    EXPECT_EQ(rig.g.TrigOff, 64);
    EXPECT_FALSE(rig.form->state().TriggerOn);
    EXPECT_FALSE(rig.form->Timer2.isEnabled());
}
