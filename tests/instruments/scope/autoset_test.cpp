/*
 * Checks the automatic search for range, time base and trigger, first as plain functions on sample
 * arrays and codes, then through the whole scope window. The window tests run on an emulated
 * instrument or on the demo signal. Where a signal is computed from the rig's present attenuator
 * and time base, each setting the search tries changes what the next acquisition returns. The
 * rig's hook in the message pump stops the Run that follows a finished search, and lets a test act
 * in the middle of one.
 */
#include "windowrig.h"

#include "scope/autoset.h"
#include "scope/channels.h"
#include "scope/timebase.h"

#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using testsupport::hardwareIni;
using testsupport::WindowRig;

// ---- The rules ----

TEST(AutosetRules, MinMaxAndRunsOverTheExaminedEntries)
{
    // CH2 fills entries 0 to 4095 and CH1 the 4096 after them. Within a half only entries 4 to
    // 4004 count, so the zeros at 3 and 4005 would show up as a minimum of 0 if a bound were off
    // by one.
    std::vector<int32_t> s(8193, 128);
    s[4096 + 3] = 0;    // before the examined entries
    s[4096 + 4005] = 0; // after them
    s[4096 + 4] = 40;
    s[4096 + 4004] = 200;
    for (int i = 4096 + 100; i < 4096 + 160; ++i)
        s[i] = 10; // the longest low run: 60
    const autoset::MinMax m = autoset::minMax(s, 1);
    EXPECT_EQ(m.min, 10);
    EXPECT_EQ(m.max, 200);
    EXPECT_FALSE(m.clipped());
    const autoset::Runs r = autoset::longestRuns(s, 1);
    EXPECT_EQ(r.low, 60);
    // The high run goes from entry 160, just after the low one, to 4004 inclusive: 3845 entries.
    // The filler value 128 counts as high here.
    EXPECT_EQ(r.high, 4004 - 160 + 1 + 4096 - 4096);
    // CH2 looks at its own half only.
    EXPECT_EQ(autoset::minMax(s, 2).min, 128);
    // One end at its limit is enough to count as clipped, either 0 or 255.
    EXPECT_TRUE((autoset::MinMax{0, 100}.clipped()));
    EXPECT_TRUE((autoset::MinMax{3, 255}.clipped()));
    // A short array is not read.
    EXPECT_EQ(autoset::minMax(std::vector<int32_t>(100, 0), 1).min, 255);
}

TEST(AutosetRules, Ladders)
{
    struct Case
    {
        const char *volts;
        // A null caption means that the ladder ends there; the functions answer -1 for it.
        const char *more, *less;
    } volts[] = {{"15V", "5V", nullptr}, {"5V", "1.5V", "15V"}, {"5mV", nullptr, "15mV"}, {"0.5V", "0.15V", "1.5V"}};
    for (const Case &c : volts) {
        const uint8_t code = kVoltsDivRows[voltsDivIndex(c.volts)].code;
        EXPECT_EQ(autoset::moreSensitiveRow(code), c.more ? voltsDivIndex(c.more) : -1) << c.volts;
        EXPECT_EQ(autoset::lessSensitiveRow(code), c.less ? voltsDivIndex(c.less) : -1) << c.volts;
    }
    EXPECT_EQ(autoset::moreSensitiveRow(99), -1);
    struct Time
    {
        int32_t value;
        // Null marks an end of the ladder here too. 1000 is not a step of it, so it has no
        // neighbour on either side.
        const char *slower, *faster;
    } times[] = {{10000000, nullptr, "50ms"}, {250, "10us", nullptr}, {500, "20us", "5us"}, {100000, "2ms", "0.5ms"},
                 {1000, nullptr, nullptr}};
    for (const Time &t : times) {
        const char *s = autoset::slowerTimeBase(t.value);
        const char *f = autoset::fasterTimeBase(t.value);
        EXPECT_EQ(s ? std::string(s) : "", t.slower ? t.slower : "") << t.value;
        EXPECT_EQ(f ? std::string(f) : "", t.faster ? t.faster : "") << t.value;
    }
    // The shorter the run, the more fine time bases are offered: 15 samples give four, 0 gives all
    // five and 50 gives none.
    const std::vector<const char *> fine = autoset::fineTimeBases(15);
    EXPECT_EQ(std::vector<std::string>(fine.begin(), fine.end()),
              (std::vector<std::string>{"2us", "1us", "0.5us", "0.2us"}));
    EXPECT_TRUE(autoset::fineTimeBases(50).empty());
    EXPECT_EQ(autoset::fineTimeBases(0).size(), 5u);
    // The middle of the trace is (40 + 200) / 2 = 120, and the level slider runs the other way:
    // 255 - 120 = 135.
    EXPECT_EQ(autoset::triggerLevel({40, 200}), 135);
    // A spread of 16 counts is too small to trigger on; 17 is enough.
    EXPECT_FALSE(autoset::triggerable({100, 116}));
    EXPECT_TRUE(autoset::triggerable({100, 117}));
    // The limit is the time of 4096 samples, rounded up to whole milliseconds, plus the allowance.
    // At 10000000 a sample takes 0.8 ms, so 3276.8 ms becomes 3277 and the sum 5277; at 250 the
    // record takes 0.08 ms and counts as 1.
    EXPECT_EQ(autoset::acquisitionLimitMs(10000000, 2000), 5277);
    EXPECT_EQ(autoset::acquisitionLimitMs(250, 2000), 2001);
}

// ---- The window ----

namespace {

constexpr double kPi = std::numbers::pi;

// The instrument behind the port, with a signal that follows the rig's
// range and time base.
struct AutosetRig : WindowRig
{
    explicit AutosetRig(bool hardware = true)
        : WindowRig(hardware, hardware ? hardwareIni() : QByteArray())
    {
        emu.setTriggerDelay(10);
        start();
        // Drops whatever start() reported, so that a test sees only the messages of its own
        // actions.
        dialogs.messages.clear();
        // Run, once AUTOSET has pressed it, is stopped at its first pass.
        onPump = [this] {
            // Waits until the search is over, because a Run that is down during it is not the one
            // to stop. Tests that need Run to continue set keepRunning.
            if (!form->autosetRunning() && form->SpeedButtonRun->isDown() && !keepRunning) {
                runStarted = true;
                // Read before Run is stopped, to show the channel state that Run began with.
                ch1OnAtRun = g.Ch1On;
                // The handler is called directly, without a mouse click that would change the
                // button, so the new state has to be set first.
                form->SpeedButtonRun->setDown(false);
                form->SpeedButtonRunClick();
            }
            if (onPumpToo)
                onPumpToo();
        };
    }
    // Seconds of sample n at the time base.
    double seconds(int n) const { return n * g.TimeValue / 1.25e10; }
    double countsPerVolt(int channel) const
    {
        const uint8_t att = channel == 1 ? g.AttCh1 : g.AttCh2;
        // A division is 32 counts high, so at 5V a volt is 6.4 counts.
        return 32 * 1000.0 / kVoltsDivRows[voltsDivIndexByCode(att)].mvPerDiv;
    }
    struct Frame
    {
        uint8_t att1, att2;
        int32_t timeValue;
        bool ch1On, enabled, panel;
    };
    bool runStarted = false;
    bool ch1OnAtRun = false;
    bool keepRunning = false;
    std::function<void()> onPumpToo;
};

// The states of the acquisitions of a rig whose signal records them once
// per frame.
struct PerFrame
{
    std::vector<AutosetRig::Frame> list;
    int lastFrame = 0;
};

// Installs v as the signal and notes the settings at the first sample of each new frame. The
// callback keeps references to rig and pf, so both must outlive the acquisitions.
void recordFrames(AutosetRig &rig, PerFrame &pf, std::function<int(int, int)> v)
{
    rig.emu.setSignal([&rig, &pf, v](int channel, int address, int frame) {
        if (frame != pf.lastFrame) {
            pf.lastFrame = frame;
            pf.list.push_back({rig.g.AttCh1, rig.g.AttCh2, rig.g.TimeValue, rig.g.Ch1On, rig.form->isEnabled(),
                               !rig.form->Panel1->isHidden()});
        }
        // v speaks in sample values, while the instrument's byte runs the other way: 200 is sent
        // as 55. Values outside 0 to 255 are clamped first, which is how a test makes a signal
        // clip.
        return static_cast<uint8_t>(255 - std::clamp(v(channel, address), 0, 255));
    });
}

// Merges only neighbours that are equal, so a range the search comes back to is listed again.
std::vector<uint8_t> distinctAtts(const std::vector<AutosetRig::Frame> &frames)
{
    std::vector<uint8_t> out;
    for (const auto &f : frames)
        if (out.empty() || out.back() != f.att1)
            out.push_back(f.att1);
    return out;
}

uint8_t code(const char *caption)
{
    return kVoltsDivRows[voltsDivIndex(caption)].code;
}

} // namespace

TEST(AutosetWindow, NothingWithoutAHardwareAnswer)
{
    AutosetRig rig;
    rig.g.HwTestFailed = true;
    const int frames = rig.emu.frames();
    rig.form->Autoset1Click();
    // The frame count is unchanged: the click returns without a single acquisition.
    EXPECT_EQ(rig.emu.frames(), frames);
    EXPECT_TRUE(rig.form->Panel1->isHidden());
    EXPECT_FALSE(rig.runStarted);
}

TEST(AutosetWindow, SineFindsItsRangeAndTimeBase)
{
    AutosetRig rig;
    PerFrame pf;
    // 9 V peak at 1 kHz.
    recordFrames(rig, pf, [&rig](int, int n) {
        return static_cast<int>(std::lround(128 + 9 * rig.countsPerVolt(1) * std::sin(2 * kPi * 1000 * rig.seconds(n))));
    });
    rig.form->Autoset1Click();
    // 9 V is about 19 counts at 15V and 58 at 5V, but 192 at 1.5V, more than the 128 there is on
    // either side of the middle. That range clips and the search steps back to 5V.
    EXPECT_EQ(distinctAtts(pf.list), (std::vector<uint8_t>{code("15V"), code("5V"), code("1.5V"), code("5V")}));
    EXPECT_EQ(rig.g.AttCh1, code("5V"));
    EXPECT_TRUE(rig.form->VoltsCh1[voltsDivIndex("5V")]->isDown());
    EXPECT_TRUE(rig.form->SpeedButton_ac1->isDown());
    EXPECT_EQ(rig.g.TimeValue, 50000); // 0.5ms: 125 samples a half period
    EXPECT_EQ(rig.form->TrackBar1->value(), 0);
    for (const auto &f : pf.list) {
        EXPECT_FALSE(f.enabled);
        EXPECT_TRUE(f.panel);
    }
    EXPECT_TRUE(rig.form->isEnabled());
    EXPECT_TRUE(rig.form->Panel1->isHidden());
    EXPECT_TRUE(rig.runStarted);
    EXPECT_EQ(rig.g.TrigOff, 0);
    EXPECT_EQ(rig.g.TrigSource, 16);
    EXPECT_TRUE(rig.form->SpeedButton3->isDown());
}

TEST(AutosetWindow, ClippingAt15VStaysAfterOnePass)
{
    AutosetRig rig;
    PerFrame pf;
    // Clips at both ends whatever the range, and 15V has no less sensitive range to go to.
    recordFrames(rig, pf, [&rig](int, int n) { return std::sin(2 * kPi * 1000 * rig.seconds(n)) >= 0 ? 300 : -50; });
    rig.form->Autoset1Click();
    int amplitude = 0;
    for (const auto &f : pf.list)
        amplitude += f.timeValue == 200000; // the search's 2ms
    EXPECT_EQ(amplitude, 2);
    EXPECT_EQ(rig.g.AttCh1, code("15V"));
}

TEST(AutosetWindow, SquareWaveWalksTheTimeBase)
{
    AutosetRig rig;
    PerFrame pf;
    // The levels ignore the range and never clip; only the time base changes what the search sees.
    // A half period is 0.5 ms: 625 samples at 10000, 312 at 20000 and 125 at 50000, where the walk
    // ends.
    recordFrames(rig, pf, [&rig](int, int n) { return std::fmod(rig.seconds(n), 1e-3) < 0.5e-3 ? 200 : 56; });
    rig.form->Autoset1Click();
    std::vector<int32_t> walk;
    bool searching = false;
    for (const auto &f : pf.list) {
        // The walk begins at the first acquisition at 250; the frames before it belong to the
        // search for the range.
        searching = searching || f.timeValue == 250;
        if (searching)
            walk.push_back(f.timeValue);
    }
    // Seven time-base acquisitions, then the trigger's.
    EXPECT_EQ(walk, (std::vector<int32_t>{250, 500, 2000, 5000, 10000, 20000, 50000, 50000}));
    EXPECT_TRUE(rig.form->TimeDivButtons[timeBaseIndex("0.5ms")]->isDown());
}

TEST(AutosetWindow, ShortRunsAt5usEndOnAFineTimeBase)
{
    AutosetRig rig;
    // The runs are 15 samples long whatever the time base, so even the fastest acquisition shows
    // short ones.
    rig.emu.setSignal([](int, int address, int) { return static_cast<uint8_t>((address / 15) % 2 ? 60 : 190); });
    rig.form->Autoset1Click();
    // The acquisition stays at 250, as for 5us; the fine time base shows in the button and in the
    // horizontal scale.
    EXPECT_EQ(rig.g.TimeValue, 250);
    EXPECT_TRUE(rig.form->TimeDivButtons[timeBaseIndex("0.2us")]->isDown());
    EXPECT_EQ(rig.g.HorizScale[1], 5);
}

TEST(AutosetWindow, TriggerLevelOrTriggerOff)
{
    {
        AutosetRig rig;
        rig.emu.setSignal([](int, int address, int) { return static_cast<uint8_t>(255 - ((address / 300) % 2 ? 40 : 200)); });
        rig.form->Autoset1Click();
        EXPECT_EQ(rig.form->TrackBar3->value(), 135);
        EXPECT_TRUE(rig.form->SpeedButton3->isDown());
        EXPECT_TRUE(rig.form->SpeedButton7->isDown());
        EXPECT_EQ(rig.g.TrigOff, 0);
        EXPECT_TRUE(rig.runStarted);
    }
    {
        AutosetRig rig;
        // A flat trace has no spread to trigger on, so the trigger is switched off, yet Run still
        // starts.
        rig.emu.setConstant(127, 127);
        rig.form->Autoset1Click();
        EXPECT_TRUE(rig.form->SpeedButton8->isDown());
        EXPECT_EQ(rig.g.TrigOff, 64);
        EXPECT_EQ(rig.g.AttCh1, code("5mV")); // never clipped: the most sensitive
        EXPECT_TRUE(rig.runStarted);
    }
}

TEST(AutosetWindow, OnTheDemoTheLevelMarkLiesInTheTraceAndItTriggers)
{
    // The demo's CH1 signal sits off the centre line (its mean is not 0),
    // CH2's on it: the level is the middle of the trace, where the mark is
    // drawn and where the demo triggers.
    for (const bool ch1 : {true, false}) {
        SCOPED_TRACE(ch1 ? "CH1" : "CH2");
        AutosetRig rig(false);
        // A constant random source makes the demo signal repeatable.
        rig.form->demo().setRandom([] { return 0; });
        rig.form->TrackBar1->setValue(50);
        rig.form->TrackBar2->setValue(-50);
        ch1 ? rig.form->Autoset1Click() : rig.form->Autoset2Click();
        ASSERT_TRUE(rig.runStarted);
        ASSERT_EQ(rig.g.TrigOff, 0);
        const autoset::MinMax m = autoset::minMax(rig.g.Samples, ch1 ? 1 : 2);
        if (ch1) {
            // On a trace centred at 127 a level that ignored the signal would pass as well, so the
            // test first makes sure of the offset.
            ASSERT_GT(std::abs((m.min + m.max) / 2 - 127), 8) << "the trace is off the centre line";
        }
        const int level = 255 - rig.form->TrackBar3->value();
        EXPECT_EQ(level, (m.min + m.max) / 2);

        // The mark: what the trigger's OFF takes off in its columns.
        const QImage on = rig.form->display().image();
        // Switches the trigger off for a second picture and then on again, because the Single
        // below needs it. What differs between the pictures is the mark.
        rig.form->SpeedButton8->setDown(true);
        rig.form->SpeedButton8Click();
        const QImage off = rig.form->display().image();
        rig.form->SpeedButton7->setDown(true);
        rig.form->SpeedButton7Click();
        const int left = rig.form->display().ScreenLeft;
        const int top = rig.form->display().ScreenTop;
        std::vector<int> rows;
        for (int y = 0; y < on.height(); ++y)
            if (on.pixel(left + 2, y) != off.pixel(left + 2, y))
                rows.push_back(y);
        ASSERT_EQ(rows.size(), 2u);
        // Sample value v is drawn at row top + 255 - v, so the maximum gives the upper bound and
        // the minimum the lower one.
        EXPECT_GT(rows.front(), top + 255 - m.max);
        EXPECT_LT(rows.back(), top + 255 - m.min);

        // And a Single triggers there, on the rising edge.
        rig.keepRunning = true;
        ASSERT_TRUE(rig.form->limitedSingle(1000));
        const int base = ch1 ? 4096 : 0;
        const auto &s = rig.g.Samples;
        bool crossed = false;
        // The trigger point lies near sample 1024; a few samples to either side are allowed.
        for (int n = 1020; n <= 1026; ++n)
            crossed = crossed || (s[base + n - 1] <= level && s[base + n] > level);
        EXPECT_TRUE(crossed);
    }
}

TEST(AutosetWindow, Ch2WithCh1On)
{
    AutosetRig rig;
    PerFrame pf;
    // CH1 stays flat at 200 and only CH2 alternates, so a usable result can come only from CH2.
    recordFrames(rig, pf, [](int channel, int address) { return channel == 2 && (address / 300) % 2 ? 40 : 200; });
    ASSERT_TRUE(rig.g.Ch1On);
    rig.form->Autoset2Click();
    ASSERT_FALSE(pf.list.empty());
    for (const auto &f : pf.list)
        EXPECT_FALSE(f.ch1On);
    EXPECT_TRUE(rig.ch1OnAtRun);
    EXPECT_TRUE(rig.g.Ch1On);
    EXPECT_TRUE(rig.g.Ch2On);
    EXPECT_EQ(rig.g.TrigSource, 0);
    EXPECT_TRUE(rig.form->SpeedButton__ac2->isDown());
}

TEST(AutosetWindow, StuckFlagEndsAtTheLimit)
{
    AutosetRig rig;
    int64_t clock = 0;
    ScopeHardware::Hooks hooks;
    // These hooks replace the rig's own, so the form has to be pumped from here; each pump moves
    // the false clock on by 10 ms, and the limit is reached without real waiting.
    hooks.processMessages = [&rig] { rig.form->pump(); };
    hooks.nowMs = [&clock] { return clock; };
    rig.hw.setHooks(hooks);
    rig.onPumpToo = [&clock] { clock += 10; };
    // With -1 the emulated trigger never comes, so the acquisition can end only by its time limit.
    rig.emu.setTriggerDelay(-1);
    rig.form->Autoset2Click();
    EXPECT_EQ(rig.dialogs.noHardwareShown, 1);
    // The first acquisition at 2ms waits 66 ms of record and the read-out's 2 s.
    EXPECT_GE(clock, 2066);
    EXPECT_LE(clock, 2066 + 20);
    EXPECT_FALSE(rig.runStarted);
    EXPECT_TRUE(rig.form->isEnabled());
    EXPECT_TRUE(rig.form->Panel1->isHidden());
    EXPECT_TRUE(rig.g.Ch1On); // CH1 put back
    EXPECT_FALSE(rig.form->autosetRunning());
}

TEST(AutosetWindow, InsideRunTheLoopGoesOn)
{
    AutosetRig rig(false);
    rig.keepRunning = true;
    // -1 stands for a search that never returned; the assertion after the run relies on it.
    int nested = 0, after = -1;
    rig.onPumpToo = [&] {
        if (rig.form->runActive() && nested == 0 && !rig.form->autosetRunning()) {
            ++nested;
            // Returns only when the search is over, so the count read next is that of the
            // interrupted Run loop at that moment.
            rig.form->Autoset1Click();
            after = rig.published;
            // Never a second AUTOSET inside the first.
        } else if (rig.form->autosetRunning()) {
            rig.form->Autoset1Click();
            ++nested;
        }
    };
    rig.run(40);
    EXPECT_GT(nested, 1); // the inner presses came and were ignored
    ASSERT_GE(after, 0);
    EXPECT_GT(rig.published, after); // the Run loop went on after AUTOSET
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);
}

TEST(AutosetWindow, CloseWaitsForIt)
{
    AutosetRig rig(false);
    int pumps = 0;
    bool closeAsked = false;
    rig.onPumpToo = [&] {
        // Asks to close at the fifth pump within the search. The form stays open, the search ends
        // without starting Run, and the timer then does the closing.
        if (rig.form->autosetRunning() && ++pumps == 5 && !closeAsked) {
            closeAsked = true;
            rig.form->close();
            EXPECT_FALSE(rig.form->isClosed());
        }
    };
    rig.form->Autoset1Click();
    EXPECT_TRUE(closeAsked);
    EXPECT_FALSE(rig.runStarted);
    EXPECT_FALSE(rig.form->autosetRunning());
    EXPECT_TRUE(rig.form->isEnabled());
    EXPECT_EQ(rig.dialogs.noHardwareShown, 0);
    ASSERT_TRUE(rig.form->Timer1.isEnabled());
    rig.form->Timer1.fire();
    EXPECT_TRUE(rig.form->isClosed());
}
