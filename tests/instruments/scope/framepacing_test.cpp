// Run's screen: every record is published at its pace, the screen and its
// readouts show the latest record at most once a frame, and the last record
// when Run stops. With the rig's clock (one millisecond a pump) and with the
// real timers, event loop and clock.

#include "windowrig.h"

#include "common/idlewait.h"
#include "scope/framepacer.h"
#include "scope/timebase.h"
#include "scope/tform_99.h"
#include "instruments/support/testkeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::WindowRig;

// ---- The pacer alone ----

TEST(FramePacer, ShowsTheLatestRecordAtMostOnceAFrame)
{
    struct Step
    {
        int64_t at;
        bool record; // a record is taken at `at`
        bool due;    // the waiting record is shown then
    };
    // Records every 5 ms from 0; then none after 40 ms.
    const Step steps[] = {
        {0, true, true},    // the first record is shown at once
        {5, true, false},   {10, true, false}, {15, true, false},
        {20, true, true},   // a frame after the last shown
        {25, true, false},
        {39, false, false}, // still inside the frame
        {40, false, true},  // no record came: the waiting one is shown on time
        {41, false, false}, // nothing waits
        {100, true, true},  // a record after a pause is shown at once
        {90, true, true},   // a clock set back never holds the screen
    };
    FramePacer p;
    for (const Step &s : steps) {
        if (s.record)
            p.recordTaken();
        EXPECT_EQ(p.due(s.at), s.due) << "at " << s.at;
        if (p.due(s.at))
            p.shown(s.at);
    }
}

TEST(FramePacer, ReadoutsGoWithAFrameOrTheLastOne)
{
    FramePacer p;
    EXPECT_FALSE(p.measureWith(true)); // nothing taken
    p.recordTaken();
    EXPECT_FALSE(p.measureWith(false)); // the cadence did not ask
    EXPECT_TRUE(p.measureWith(true));   // the last frame has the latest readouts
    p.measurementDue();
    EXPECT_TRUE(p.measureWith(false));
    p.measured();
    EXPECT_FALSE(p.unmeasured());
    EXPECT_FALSE(p.measureWith(true));
    p.drop();
    EXPECT_FALSE(p.unshown());
}

// ---- The window ----

namespace {

// Counts the screen's updates (each drawing of the traces ends in one).
struct Draws
{
    explicit Draws(WindowRig &rig)
    {
        TForm1 *form = rig.form.get();
        ScopeDisplay::Hooks hooks;
        hooks.refresh = [this, form] {
            ++count;
            form->refreshImage();
        };
        form->display().setHooks(hooks);
    }
    int count = 0;
};

// The screen as it is painted afresh from the samples it holds: what a
// screen that shows the latest record looks like.
QImage paintedAfresh(WindowRig &rig)
{
    rig.g.ScopeClearPending = true;
    rig.form->putsataanko();
    rig.form->piirrot();
    return rig.form->display().image().copy();
}

// The readouts as they are computed afresh from the samples held.
struct Readouts
{
    QString rms, dbm;
    QStringList cells;
};

Readouts readouts(WindowRig &rig)
{
    Readouts r{rig.form->state().RmsText, rig.form->state().DbmText, {}};
    for (int col = 1; col <= 2; ++col)
        for (int row = 1; row <= 22; ++row)
            r.cells << rig.g.Form_99->cell(col, row);
    return r;
}

Readouts readoutsAfresh(WindowRig &rig)
{
    rig.form->rms_out();
    rig.form->measure();
    return readouts(rig);
}

// RMS, dBm and the waveform parameters on; CH1 moves by a count a record
// (the zero level stays), so each record's readouts are its own.
void movingSignalWithReadouts(WindowRig &rig)
{
    rig.form->RMSCalculation1Click();
    rig.form->dBmValue1Click();
    rig.g.Form_99->show();
    ASSERT_TRUE(rig.g.RmsOn && rig.g.DbmOn);
}

void moveSignal(WindowRig &rig)
{
    rig.form->demo().scale(-20 + rig.published % 7, 20 - rig.published % 5, rig.g.AttCh1, rig.g.AttCh2,
                           rig.g.TimeValue);
}

} // namespace

TEST(RunScreen, EveryRecordIsPublishedButDrawnAtMostOnceAFrame)
{
    for (const char *caption : {"20ms", "1ms", "50us", "0.1us"}) {
        WindowRig rig;
        rig.start();
        rig.form->TimeDivButtons[timeBaseIndex(caption)]->press();
        Draws draws(rig);
        const int64_t from = rig.clockMs;
        rig.run(300);
        const int64_t ms = rig.clockMs - from;
        EXPECT_EQ(rig.published, 300) << caption;
        // Two pumps (2 ms) a record here: records come ten times a frame.
        EXPECT_LE(draws.count, ms / FramePacer::kFrameMs + 2) << caption;
        EXPECT_GE(draws.count, ms / FramePacer::kFrameMs - 1) << caption;
        EXPECT_EQ(rig.form->display().image(), paintedAfresh(rig)) << caption;
    }
}

TEST(RunScreen, TheLastRecordAndItsReadoutsAreShownWhenRunStops)
{
    WindowRig rig;
    rig.start();
    movingSignalWithReadouts(rig);
    rig.onPump = [&] { moveSignal(rig); };
    // Stops on records that fall between frames and between measurements.
    for (int records : {7, 13, 1, 29}) {
        rig.run(records);
        const QImage shown = rig.form->display().image().copy();
        const Readouts r = readouts(rig);
        const Readouts fresh = readoutsAfresh(rig);
        EXPECT_EQ(r.rms, fresh.rms) << records;
        EXPECT_EQ(r.dbm, fresh.dbm) << records;
        EXPECT_EQ(r.cells, fresh.cells) << records;
        EXPECT_EQ(shown, paintedAfresh(rig)) << records;
    }
}

TEST(RunScreen, AWaitingRecordIsDrawnWithinAFrameWhenNoOtherComes)
{
    WindowRig rig;
    rig.start();
    Draws draws(rig);
    int published = 0, drawsThen = 0;
    int64_t lastRecordAt = 0;
    bool checked = false;
    rig.onPump = [&] {
        if (rig.published > published) {
            published = rig.published;
            lastRecordAt = rig.clockMs;
            drawsThen = draws.count;
        }
        if (rig.published == 5) {
            // The demo has no external signal: no record comes any more.
            held(rig.g.TrigSource) = 1;
            held(rig.g.TrigOff) = 0;
        }
        if (rig.published >= 5 && rig.clockMs >= lastRecordAt + FramePacer::kFrameMs + 2 && !checked) {
            checked = true;
            EXPECT_EQ(draws.count, drawsThen + 1); // drawn once, while Run waits
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_TRUE(checked);
    EXPECT_EQ(rig.published, 5);
    EXPECT_EQ(draws.count, drawsThen + 1); // nothing more to draw at the stop
    held(rig.g.TrigSource) = 16;
    held(rig.g.TrigOff) = 1;
    EXPECT_EQ(rig.form->display().image(), paintedAfresh(rig));
}

TEST(RunScreen, ModeChangesAndASingleWhileRecordsWaitLeaveAConsistentScreen)
{
    // Each step runs from the pump while Run has records waiting for
    // their frame; the screen afterwards is the latest samples painted.
    struct Step
    {
        const char *name;
        std::function<void(TForm1 &)> act;
    };
    const Step steps[] = {
        {"Single", [](TForm1 &f) {
             f.SpeedButtonSingle->setDown(true);
             f.SpeedButtonSingleClick();
         }},
        {"spectrum and back", [](TForm1 &f) {
             f.SpectrumButton->setDown(true);
             f.fft1Click();
             f.SpeedButton22->setDown(true);
             f.SpeedButton22Click();
         }},
        {"spectrum", [](TForm1 &f) {
             f.SpectrumButton->setDown(true);
             f.fft1Click();
         }},
        {"time base", [](TForm1 &f) { f.TimeDivButtons[timeBaseIndex("0.5ms")]->press(); }},
        {"CH2 off and on", [](TForm1 &f) {
             f.SpeedButtonCh2->setDown(true);
             f.SpeedButtonCh2Click();
             f.SpeedButtonCh2->setDown(false);
             f.SpeedButtonCh2Click();
         }},
    };
    for (const Step &step : steps) {
        WindowRig rig;
        rig.start();
        bool done = false;
        rig.onPump = [&] {
            if (!done && rig.published == 12) {
                done = true;
                step.act(*rig.form);
            }
        };
        rig.run(20);
        EXPECT_TRUE(done) << step.name;
        EXPECT_EQ(rig.form->display().image(), paintedAfresh(rig)) << step.name;
    }
}

// Runs until `records` are published with a pump that only stops Run: the
// demo timer ticks where the test's idle makes it tick.
static void runWithoutTicksInThePump(WindowRig &rig, int records)
{
    rig.form->pump = [&rig, records] {
        if (rig.published >= records && rig.form->SpeedButtonRun->isDown()) {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
}

// A wait's wake-up costs more than a record: the slow time bases take one
// record a tick of the demo timer, the fast ones several, back to back.
TEST(RunScreen, DemoRecordsPerWakeOfTheWait)
{
    struct Row
    {
        const char *caption;
        int64_t interval; // of the demo timer, ms
        int wakes;        // for 10 records
    };
    for (const Row &row : {Row{"1ms", 2, 10}, Row{"0.1ms", 4, 2}, Row{"50us", 4, 2}, Row{"0.1us", 4, 2}}) {
        WindowRig rig;
        rig.start();
        rig.form->TimeDivButtons[timeBaseIndex(row.caption)]->press();
        int wakes = 0;
        // The timer ticks only while the loop sleeps, as a real one does.
        rig.form->idle = [&] {
            ++wakes;
            rig.form->Timer4.fire();
        };
        runWithoutTicksInThePump(rig, 10);
        EXPECT_EQ(rig.published, 10) << row.caption;
        EXPECT_EQ(wakes, row.wakes) << row.caption;
        EXPECT_EQ(rig.form->Timer4.interval(), row.interval) << row.caption;
        EXPECT_FALSE(rig.form->Timer4.isEnabled()) << row.caption;
    }
}

// A long stall (a dialog in the pump) owes no burst of records after it.
TEST(RunScreen, FastDemoPaceOwesNoBurstAfterAStall)
{
    WindowRig rig;
    rig.start();
    rig.form->TimeDivButtons[timeBaseIndex("50us")]->press();
    int wakes = 0;
    rig.form->idle = [&] {
        // The first wake comes after many ticks.
        for (int i = 0; i < (wakes == 0 ? 100 : 1); ++i)
            rig.form->Timer4.fire();
        ++wakes;
    };
    runWithoutTicksInThePump(rig, 20);
    // Two ticks' worth after the stall (10), then 5 a wake.
    EXPECT_EQ(rig.published, 20);
    EXPECT_EQ(wakes, 3);
}

// The real timers, event loop, idle sleep and clock.
TEST(RunScreen, RealTimeRunIsPacedAndEndsOnTheLatestRecord)
{
    for (const char *caption : {"1ms", "50us"}) {
        WindowRig rig;
        rig.form->connectHardwareHooks(); // the steady clock
        rig.form->pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
        rig.form->idle = [&] { rig.form->sleepUntilDue(); };
        rig.start();
        rig.form->TimeDivButtons[timeBaseIndex(caption)]->press();
        movingSignalWithReadouts(rig);
        // Only the demo's scaling writes its label: a screen without it.
        rig.g.ScopeClearPending = true;
        rig.form->putsataanko();
        Draws draws(rig);
        QTimer mover;
        QObject::connect(&mover, &QTimer::timeout, [&] { moveSignal(rig); });
        mover.start(3);
        QTimer::singleShot(600, rig.form.get(), [&] {
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        });
        QElapsedTimer wall;
        wall.start();
        rig.form->SpeedButtonRun->setDown(true);
        rig.form->SpeedButtonRunClick();
        const int64_t ms = wall.elapsed();
        mover.stop();
        EXPECT_GT(rig.published, 0) << caption;
        EXPECT_GE(rig.published, draws.count - 1) << caption;
        EXPECT_LE(draws.count, ms / FramePacer::kFrameMs + 2) << caption;
        const QImage shown = rig.form->display().image().copy();
        const Readouts r = readouts(rig);
        const Readouts fresh = readoutsAfresh(rig);
        EXPECT_EQ(r.rms, fresh.rms) << caption;
        EXPECT_EQ(r.cells, fresh.cells) << caption;
        EXPECT_EQ(shown, paintedAfresh(rig)) << caption;
        EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Stopped"));
    }
}
