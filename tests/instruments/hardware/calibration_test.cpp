/*
 * Checks the calibration from its range rules up to complete runs against an emulated instrument.
 * A run is normally started by the rig's start-up or by calibrate(). The test sets gains, zeros,
 * shifts and trigger slope in the emulated front end, and the calibration answers with offsets and
 * trigger values in the globals, lines in Calibration.log and a closing dialog. Because the work
 * pumps events, tests use onPump to act in the middle of a run. Front-end changes have to be made
 * before the run that should see them, and the centring test swaps the real window for a stub to
 * count reads.
 */
#include "hardware/calibration.h"

#include "calibrationrig.h"
#include "instruments/support/scoperig.h"
#include "testutil.h"
#include "instruments/support/testkeys.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

using testsupport::CalibrationRig;
using testsupport::iniToCalibrate;
using testsupport::WindowRig;

namespace {

// Builds the log as the rig's log() returns it after splitting at CR LF: a heading, an empty line,
// 21 results and a last empty string, 24 entries in all. Result i therefore stands at index 2 + i.
QStringList workedExampleLog()
{
    // Two offsets, twelve corrections of zero, then low, middle and high for each channel's
    // trigger, and the EXT middle last. With the trigger centred on 128 the low and high values
    // lie 28 to either side, at 100 and 156.
    const int values[21] = {128, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 128, 156, 100, 128, 156, 85};
    QStringList lines{QStringLiteral("Calibration results:"), QString()};
    for (int i = 0; i < 21; ++i)
        lines << QString::fromLatin1(calibration::kLabels[i]) + QString::number(values[i]) + QStringLiteral("\tOK");
    lines << QString(); // the last line's CR LF
    return lines;
}

} // namespace

TEST(CalibrationLimits, EdgesOfEveryRange)
{
    using namespace calibration;
    // The bounds are exclusive: an offset passes from 91 to 165, a correction while its size is
    // below 50, and a low trigger value from 51 to 199.
    EXPECT_TRUE(offsetOk(91));
    EXPECT_TRUE(offsetOk(165));
    EXPECT_FALSE(offsetOk(90));
    EXPECT_FALSE(offsetOk(166));
    EXPECT_TRUE(correctionOk(-49));
    EXPECT_TRUE(correctionOk(49));
    EXPECT_FALSE(correctionOk(-50));
    EXPECT_FALSE(correctionOk(50));
    EXPECT_TRUE(triggerLowOk(51));
    EXPECT_TRUE(triggerLowOk(199));
    EXPECT_FALSE(triggerLowOk(50));
    EXPECT_FALSE(triggerLowOk(200));
    // The middle value has to exceed the low one by more than 15 and stay below 200, so over a low
    // of 100 the value 116 is the first to pass. The high value is held to the same distance from
    // the middle.
    EXPECT_TRUE(triggerMiddleOk(116, 100));
    EXPECT_FALSE(triggerMiddleOk(115, 100));
    EXPECT_FALSE(triggerMiddleOk(200, 100));
    EXPECT_TRUE(triggerHighOk(199, 150));
    EXPECT_FALSE(triggerHighOk(165, 150));
    EXPECT_FALSE(triggerHighOk(200, 150));
    EXPECT_TRUE(triggerExtOk(51));
    EXPECT_FALSE(triggerExtOk(50));
    EXPECT_FALSE(triggerExtOk(200));
    // The last two means both give 100. Truncation would turn 99.5 into 99, and rounding halves up
    // would turn 100.5 into 101, so the pair pins down half-to-even.
    EXPECT_EQ(triggerMean(255, 0), 128); // 127.5 to even
    EXPECT_EQ(triggerMean(102, 97), 100); // 99.5 to even
    EXPECT_EQ(triggerMean(103, 98), 100); // 100.5 to even
    EXPECT_EQ(resultLine(0, 128, true), QStringLiteral("CH1 offset at 15V/div      :\t128\tOK"));
    EXPECT_EQ(resultLine(20, -3, false), QStringLiteral("EXT Trigger middle         :\t-3\tFAIL"));
}

TEST(Calibration, WorkedExampleAtStartUp)
{
    // HWdialog=1 in this ini makes start() run the calibration itself, so no separate calibrate()
    // call follows.
    CalibrationRig rig(iniToCalibrate());
    rig.start();
    ASSERT_FALSE(rig.g.HwTestFailed);
    EXPECT_EQ(rig.log(), workedExampleLog());
    // The memo holds the same lines without the empty string that follows the file's last CR LF,
    // hence the first 23 entries.
    EXPECT_EQ(rig.windows->results.Memo1->toPlainText().split(QLatin1Char('\n')), workedExampleLog().mid(0, 23));
    const CalOffsetSet c = rig.g.CalOffsets;
    EXPECT_EQ(c, CalOffsetSet{});
    // The stored order differs from the log's: low, high, middle for one channel, then EXT, then
    // low, high, middle for the other.
    EXPECT_EQ(rig.g.CalTrigger, (std::array<int32_t, 7>{100, 156, 128, 85, 100, 156, 128}));
    for (int ch = 1; ch <= 2; ++ch) {
        // calPos is the reading and calAd the DAC value that produced it. The emulated gain is
        // 1.5, so a DAC 64 below 128 moves the reading by 96, to 32, and one 64 above moves it to
        // 224.
        EXPECT_EQ(rig.g.calPos(ch, 1), 32);
        EXPECT_EQ(rig.g.calAd(ch, 1), 64);
        EXPECT_EQ(rig.g.calPos(ch, 0), 128);
        EXPECT_EQ(rig.g.calAd(ch, 0), 128);
        EXPECT_EQ(rig.g.calPos(ch, 2), 224);
        EXPECT_EQ(rig.g.calAd(ch, 2), 192);
    }
    ASSERT_EQ(rig.dialogs.messages, QStringList{QStringLiteral("The calibration is complete.")});
    EXPECT_EQ(rig.dialogs.kinds[0], ScopeDialogs::Kind::Information);
    EXPECT_EQ(rig.dialogs.places[0], rig.form->pos() + QPoint(180, 200));
    EXPECT_FALSE(rig.g.Calibrating);
    EXPECT_FALSE(rig.g.FirstRunCal);
    EXPECT_TRUE(rig.form->isEnabled());
    EXPECT_FALSE(rig.form->CalibratingPanel->isVisibleTo(rig.form.get()));
    // Left as the hardware test leaves it: 5V, 1ms, trigger off on CH1 rising, DC.
    EXPECT_EQ(rig.g.AttCh1, 11);
    EXPECT_EQ(rig.g.TimeValue, 100000);
    EXPECT_EQ(rig.g.TrigOff, 64);
    EXPECT_EQ(rig.g.TrigSource, 16);
    EXPECT_EQ(rig.g.TrigEdge, 32);
    EXPECT_EQ(rig.g.CouplingCh1->NotGnd, 1);
    EXPECT_EQ(rig.g.CouplingCh2->AC, 0);

    // Closing writes the settings. HWdialog has turned from 1 to 0 because the run completed, so
    // the next start does not calibrate again.
    EXPECT_TRUE(rig.form->close());
    const QString ini = rig.iniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("[Calibration_220]")));
    EXPECT_TRUE(ini.contains(QStringLiteral("HWdialog=0")));
    EXPECT_TRUE(ini.contains(QStringLiteral("offs_1=128")));
}

namespace {

// One front-end setting with the single result line it is meant to move to a limit. Other lines
// may change or fail as well.
struct ResultCase
{
    const char *name;
    std::function<void(testsupport::Vsa220Emulator::FrontEnd &)> set;
    int line; // result line, 0..20
    int32_t value;
    bool ok;
};

} // namespace

TEST(Calibration, ResultsAtTheEdgesOfTheirLimits)
{
    // At gain 1 a zero of -37 needs 37 more DAC steps, 128 + 37 = 165. A correction has the
    // opposite sign of its shift and is divided by the gain: the 10us shift of 30 at gain 1.5
    // gives -20. The low trigger value is mid - 96 * slope, so 100 - 49 = 51.
    const ResultCase cases[] = {
        {"offset 165", [](auto &f) { f.channels[0].gain = 1, f.channels[0].zero = -37; }, 0, 165, true},
        {"offset 166", [](auto &f) { f.channels[0].gain = 1, f.channels[0].zero = -38; }, 0, 166, false},
        {"5V shift 49", [](auto &f) { f.channels[1].gain = 1, f.channels[1].rangeShifts = {{11, 49}}; }, 3, -49, true},
        {"5V shift 50", [](auto &f) { f.channels[1].gain = 1, f.channels[1].rangeShifts = {{11, 50}}; }, 3, -50, false},
        {"trigger low 51", [](auto &f) { f.mid = 100, f.slope = 49.0 / 96; }, 14, 51, true},
        {"trigger low 50", [](auto &f) { f.mid = 100, f.slope = 50.0 / 96; }, 14, 50, false},
        {"middle = low + 15", [](auto &f) { f.slope = 15.0 / 96; }, 15, 128, false},
        {"10us shift", [](auto &f) { f.channels[0].timeShifts = {{0x20, 30}}; }, 10, -20, true},
    };
    for (const ResultCase &c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationRig rig;
        rig.start();
        // Set after start(), so that start-up sees the normal front end and only the run below
        // sees the changed one.
        c.set(rig.emu.frontEnd());
        rig.dialogs.messages.clear();
        rig.dialogs.places.clear();
        EXPECT_TRUE(rig.calibrate());
        const QStringList log = rig.log();
        ASSERT_EQ(log.size(), 2 + 21 + 1);
        EXPECT_EQ(log[2 + c.line], calibration::resultLine(c.line, c.value, c.ok));
        // The dialog depends on all 21 lines, not just the one under test. With a slope of 15 /
        // 96, for example, the high value is also just 15 above the middle and fails too, so the
        // expected dialog is taken from the log.
        const bool anyFail = log.join(QLatin1Char('\n')).contains(QStringLiteral("FAIL"));
        ASSERT_EQ(rig.dialogs.messages.size(), 1);
        if (anyFail) {
            EXPECT_EQ(rig.dialogs.messages[0], QString::fromLatin1(calibration::kFailedText));
            EXPECT_EQ(rig.dialogs.kinds[0], ScopeDialogs::Kind::Warning);
            EXPECT_EQ(rig.dialogs.places[0], rig.form->pos() + QPoint(125, 200));
        } else {
            EXPECT_EQ(rig.dialogs.messages[0], QString::fromLatin1(calibration::kDoneText));
        }
    }
}

// A result outside its limits changes the log and the dialog but is still written to the globals,
// and Set_DACs then works with it.
TEST(Calibration, AFailedResultIsStoredAndUsedAllTheSame)
{
    CalibrationRig rig;
    rig.start();
    rig.emu.frontEnd().channels[0].gain = 1;
    rig.emu.frontEnd().channels[0].zero = -38;
    EXPECT_TRUE(rig.calibrate());
    EXPECT_EQ(rig.g.CalOffsets.offs_1, 166);
    HeldTestAccess::Set_DACs(rig.hw);
    // DAC channel 5 gets CH1's calibrated offset plus the range, time and position parts, so the
    // failed 166 shows up directly in the sum.
    EXPECT_EQ(rig.emu.dac(5), 166 + rig.g.RangeOffsCh1 + rig.g.TimeOffsCh1 + rig.g.PosOffsCh1);
}

TEST(Calibration, RampsThatNeverReachTheirTargetStopAtTheDacsEnds)
{
    CalibrationRig rig;
    rig.start();
    // CH2 stuck at 0; a comparator that never trips.
    rig.emu.frontEnd().channels[1].gain = 0;
    // With gain 0 the DAC has no effect and the reading is 128 - 128 = 0 throughout. Each ramp
    // towards a target then runs on until the DAC reaches 255, which is what gets stored.
    rig.emu.frontEnd().channels[1].zero = -128;
    rig.emu.frontEnd().hysteresis = 1000;
    EXPECT_TRUE(rig.calibrate());
    for (int point = 0; point < 3; ++point) {
        EXPECT_EQ(rig.g.calPos(2, point), 0);
        EXPECT_EQ(rig.g.calAd(2, point), 255);
    }
    // Ramps that find no trip point end at 255 and 0, and triggerMean(255, 0) is 128. Low, middle
    // and high are then equal, which breaks the distance of more than 15 and makes the run fail.
    EXPECT_EQ(rig.g.CalTrigger, (std::array<int32_t, 7>{128, 128, 128, 128, 128, 128, 128}));
    EXPECT_EQ(rig.dialogs.messages.last(), QString::fromLatin1(calibration::kFailedText));
}

TEST(Calibration, AnInstrumentThatStopsAnsweringAbandonsTheRunWithTheResultsAsBefore)
{
    CalibrationRig rig(iniToCalibrate());
    bool stopped = false;
    // The hook has to be in place before start(), since the calibration runs inside it. The
    // stopped flag keeps the stop frame from being moved on at every later pump.
    rig.onPump = [&] {
        // In step 5 (20us) the flag stops.
        if (!stopped && rig.g.Calibrating && rig.g.TimeValue == 2000) {
            stopped = true;
            // The trigger flag goes silent from the next frame on, so the run is already under way
            // when the instrument stops answering.
            rig.emu.frontEnd().flagStopsAtFrame = rig.emu.frames() + 1;
        }
    };
    rig.start();
    ASSERT_TRUE(stopped);
    const QStringList log = rig.log();
    // Heading and empty line, the eight results finished before the stop, the error line at index
    // 10, and the empty string after the last CR LF.
    ASSERT_EQ(log.size(), 2 + 8 + 1 + 1);
    EXPECT_EQ(log[10], QString::fromLatin1(calibration::kCommErrorText));
    EXPECT_EQ(rig.g.CalOffsets, CalOffsetSet{}) << "as before the run";
    EXPECT_EQ(rig.dialogs.messages.last(), QString::fromLatin1(calibration::kCommErrorText));
    EXPECT_EQ(rig.dialogs.kinds.back(), ScopeDialogs::Kind::Warning);
    EXPECT_EQ(rig.dialogs.places.back(), rig.form->pos() + QPoint(125, 200));
    EXPECT_TRUE(rig.form->isEnabled());
    EXPECT_FALSE(rig.g.Calibrating);
    // An abandoned run leaves FirstRunCal set, so closing stores HWdialog=1 and the next start
    // calibrates again.
    EXPECT_TRUE(rig.g.FirstRunCal);
    // Zero switches the stop off again, so that the window closes with an answering instrument.
    rig.emu.frontEnd().flagStopsAtFrame = 0;
    EXPECT_TRUE(rig.form->close());
    EXPECT_TRUE(rig.iniText().contains(QStringLiteral("HWdialog=1")));
}

// A close request during the run is refused but remembered: it leaves Timer1 enabled, and the
// timer's next tick closes the window once the calibration is over.
TEST(Calibration, CloseWaitsForTheCalibrationToEnd)
{
    CalibrationRig rig;
    rig.start();
    bool asked = false, refused = false;
    rig.onPump = [&] {
        // Asked just once, because the hook is called many times during a run.
        if (!asked && rig.g.Calibrating) {
            asked = true;
            refused = !rig.form->close();
        }
    };
    EXPECT_TRUE(rig.calibrate());
    EXPECT_TRUE(refused);
    EXPECT_FALSE(rig.form->isClosed());
    EXPECT_TRUE(rig.form->Timer1.isEnabled());
    rig.form->Timer1.fire();
    EXPECT_TRUE(rig.form->isClosed());
}

TEST(Calibration, AnUnwritableLogIsReportedAndTheCalibrationFinishes)
{
    CalibrationRig rig;
    rig.start();
    // A directory that already bears the log's name makes opening the file for writing fail. The
    // write error is reported first, and the normal closing message still follows.
    ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("Calibration.log")));
    EXPECT_TRUE(rig.calibrate());
    ASSERT_EQ(rig.dialogs.messages.size(), 2);
    EXPECT_TRUE(rig.dialogs.messages[0].startsWith(QStringLiteral("Unable to write to ")));
    EXPECT_TRUE(rig.dialogs.messages[0].endsWith(QStringLiteral("Calibration.log")));
    EXPECT_EQ(rig.dialogs.messages[1], QString::fromLatin1(calibration::kDoneText));
    EXPECT_FALSE(rig.g.Calibrating);
    EXPECT_TRUE(rig.form->isEnabled());
}

TEST(Calibration, CalibrateAndExit)
{
    const QString question = QStringLiteral(
        "Please make sure that all the oscilloscope inputs CH1, CH2 and EXT\rare disconnected from external circuits.");
    {
        SCOPED_TRACE("cancelled");
        CalibrationRig rig;
        rig.start();
        rig.dialogs.confirmAnswers = {false};
        rig.form->CalibrateExit1Click();
        ASSERT_EQ(rig.dialogs.confirms, QStringList{question});
        EXPECT_EQ(rig.dialogs.confirmPlaces[0], rig.form->pos() + QPoint(80, 200));
        EXPECT_FALSE(rig.form->isClosed());
        // The missing log file shows that declining the question started no calibration.
        EXPECT_FALSE(QFile::exists(rig.dir.filePath(QStringLiteral("Calibration.log"))));
    }
    {
        SCOPED_TRACE("demo");
        WindowRig rig;
        rig.start();
        ASSERT_TRUE(rig.g.DemoMode);
        bool calibrated = false;
        // Replaces the entry that would calibrate with one that records the call, to show that
        // demo mode closes the window without reaching it.
        rig.entries.calibrate = [&] { return calibrated = true; };
        rig.dialogs.messages.clear();
        rig.dialogs.places.clear();
        rig.form->CalibrateExit1Click();
        EXPECT_FALSE(calibrated);
        EXPECT_TRUE(rig.form->isClosed());
        // Not without a word: the user hears that nothing was calibrated.
        ASSERT_EQ(rig.dialogs.messages.size(), 1u);
        EXPECT_EQ(rig.dialogs.messages[0],
                  QStringLiteral("The program runs in demo mode, without the oscilloscope hardware:\r"
                                 "nothing was calibrated."));
        EXPECT_EQ(rig.dialogs.places[0], rig.form->pos() + QPoint(80, 200));
    }
    {
        SCOPED_TRACE("instrument");
        CalibrationRig rig;
        rig.start();
        rig.form->CalibrateExit1Click();
        EXPECT_EQ(rig.log(), workedExampleLog());
        EXPECT_TRUE(rig.form->isClosed());
        EXPECT_TRUE(rig.iniText().contains(QStringLiteral("HWdialog=0")));
    }
}

// With ExtendCalTime=1 start-up ends with the wait window showing and nothing calibrated. Its
// timer presses Run, the passes are counted, and the last one calls the calibration.
TEST(Calibration, ExtendedWaitRunsOneHundredFiftyMeasurementPassesFirst)
{
    CalibrationRig rig("[Menu_220]\r\nHWdialog=1\r\n[Hardware]\r\nDemoMode=0\r\nExtendCalTime=1\r\n");
    int pumps = 0;
    rig.onPump = [&] {
        // The port records each access, so over 150 passes its log is emptied now and then to keep
        // memory use down.
        if (++pumps % 2000 == 0 && rig.rec)
            rig.rec->clear(); // the recording port's log is not looked at here
    };
    rig.start();
    TForm9 &wait = rig.windows->wait;
    EXPECT_TRUE(wait.isVisible());
    EXPECT_TRUE(wait.Timer1.isEnabled());
    EXPECT_EQ(wait.Timer1.interval(), 10);
    EXPECT_EQ(rig.g.TimeValue, 100000);
    EXPECT_TRUE(rig.g.FirstRunCal);
    EXPECT_FALSE(QFile::exists(rig.dir.filePath(QStringLiteral("Calibration.log"))));

    // Set the channels apart from 5V to see the wait's end put them back.
    rig.form->pressVoltsDiv(1, QStringLiteral("15V"));
    rig.form->pressVoltsDiv(2, QStringLiteral("15V"));
    // The calibration runs inside the 150th pass.
    int passesWhenCalibrating = -1;
    // The earlier hook is kept and called first, so the recording goes on being emptied while this
    // one notes the pass count when Calibrating is first seen.
    auto previous = rig.onPump;
    rig.onPump = [&] {
        previous();
        if (rig.g.Calibrating && passesWhenCalibrating < 0)
            passesWhenCalibrating = wait.passes();
    };
    wait.Timer1.fire(); // presses Run; returns when the Run loop has ended
    EXPECT_FALSE(wait.Timer1.isEnabled());
    EXPECT_EQ(passesWhenCalibrating, TForm9::kPasses);
    EXPECT_EQ(wait.passes(), TForm9::kPasses);
    EXPECT_EQ(wait.ProgressBar1->value(), TForm9::kPasses);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(rig.form->runActive());
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
    EXPECT_EQ(rig.log(), workedExampleLog());
    EXPECT_FALSE(rig.g.ExtendCalTime);
    EXPECT_FALSE(rig.g.FirstRunCal);
    EXPECT_EQ(rig.g.AttCh1, 11);
    EXPECT_EQ(rig.g.AttCh2, 11);
    EXPECT_EQ(rig.g.TimeValue, 100000);
}

TEST(Calibration, ClosingTheWaitEarlyCalibratesAtOnceAndItsTimerStartsNothing)
{
    CalibrationRig rig("[Menu_220]\r\nHWdialog=1\r\n[Hardware]\r\nDemoMode=0\r\nExtendCalTime=1\r\n");
    rig.start();
    TForm9 &wait = rig.windows->wait;
    ASSERT_TRUE(wait.isVisible());
    // Closing before the passes are done runs the calibration at once. The timer is then fired by
    // hand, and neither the published count nor the Run button may change.
    wait.close();
    EXPECT_EQ(rig.log(), workedExampleLog());
    EXPECT_FALSE(rig.g.FirstRunCal);
    const int published = rig.published;
    wait.Timer1.fire();
    EXPECT_EQ(rig.published, published);
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
}

namespace {

// A window that only acquires: enough to count the short reads of the
// first centring, which end where the first full acquisition begins.
struct AcquiringWindow : CalibrationWindow
{
    explicit AcquiringWindow(testsupport::ScopeRig &r)
        : rig(r)
    {}
    void releaseRunAndSingle() override {}
    void mathOff() override {}
    void oscilloscopeMode() override {}
    void press(Button) override {}
    void pressTimeDiv(const QString &) override {}
    void pressVoltsDiv(int, const QString &) override {}
    // Does one real acquisition in the order the hardware needs: reset, wait for the trigger flag,
    // switch to read-out, read the data. The first call also freezes the reset count, before its
    // own reset can add to it.
    bool limitedSingle(int64_t) override
    {
        if (shortReadsBeforeSingle < 0)
            shortReadsBeforeSingle = resets();
        HeldTestAccess::Reset2200(rig.hw);
        while (!rig.hw.pollTriggerFlag()) {
        }
        // AcqCtrlB = 0 puts the instrument into read-out form. It goes back to 1 and is sent again
        // after the data is read, so that later words are not in that form.
        rig.g.AcqCtrlB = 0;
        HeldTestAccess::Set220(rig.hw);
        rig.hw.LueData_220();
        rig.g.AcqCtrlB = 1;
        HeldTestAccess::Set220(rig.hw);
        return true;
    }
    void setCalibrating(bool) override {}
    void applyTriggerLevel() override {}
    void redrawScreen() override {}
    void calibrationMessage(const QString &, bool, int, int) override {}
    // The handshake's middle word (0, 1) comes only from a reset.
    int resets() const
    {
        return static_cast<int>(std::count_if(rig.emu.words().begin(), rig.emu.words().end(),
                                              [](const auto &w) { return w.acqA() == 0 && w.acqB() == 1; }));
    }

    testsupport::ScopeRig &rig;
    int shortReadsBeforeSingle = -1;
};

} // namespace

// Each short read moves the offset one step towards a mean of 128. Gain 1 with zero -3 starts at
// 125 and needs three steps plus a read that changes nothing. Gain 2 with zero 1 swings between
// 129 and 127, so just the limit ends it, after 101 reads.
TEST(Calibration, FirstCentringEndsWhenNothingChangesOrAfterItsLimit)
{
    struct Case
    {
        double gain, zero;
        int shortReads;
    } cases[] = {
        {1.5, 0, 1},   // both means 128 at once
        {1, -3, 4},    // three steps, then one unchanged
        {2, 1, 101},   // steps over 128 for ever
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shortReads);
        testsupport::ScopeRig rig;
        rig.emu.frontEnd().enabled = true;
        rig.emu.frontEnd().channels[0].gain = c.gain;
        rig.emu.frontEnd().channels[0].zero = c.zero;
        // The stub's button methods do nothing, so the time base and attenuators have to be set
        // here by hand.
        held(rig.g.TimeCode) = 0x52;
        held(rig.g.AttCh1) = held(rig.g.AttCh2) = 27;
        AcquiringWindow window(rig);
        Calibration cal(rig.g, rig.hw, window);
        QTemporaryDir dir;
        const QString cwd = QDir::currentPath();
        // Files written under relative names land in the temporary directory. The old directory is
        // restored before dir goes out of scope and is deleted.
        QDir::setCurrent(dir.path());
        cal.calibrate();
        QDir::setCurrent(cwd);
        EXPECT_EQ(window.shortReadsBeforeSingle, c.shortReads);
    }
}

// The calibration switches a sum display back to plain and leaves it so, with the button released
// as well.
TEST(Calibration, MathDisplaysGoOff)
{
    CalibrationRig rig;
    rig.start();
    rig.form->CH1CH21Click(); // "CH1+CH2"
    ASSERT_TRUE(rig.form->state().Math.mathTrace());
    EXPECT_TRUE(rig.calibrate());
    EXPECT_TRUE(rig.form->state().Math.MathPlain);
    EXPECT_FALSE(rig.form->state().Math.mathTrace());
    EXPECT_FALSE(rig.form->SpeedButton21->isDown());
}
