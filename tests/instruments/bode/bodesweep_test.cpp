// The Bode sweep in its window, over recording fakes of the oscilloscope
// and the generator: the points, the generator and time-base switching,
// the repeat rules, the automatic scale, pause and stop, the end.

#include "bode/bodestate.h"
#include "bode/tbode_plot.h"
#include "instruments/scope/windowrig.h"
#include "instruments/support/bodefakes.h"
#include "scope/speedbutton.h"
#include "instruments/support/testkeys.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <map>

using testsupport::FakeBodeGenerator;
using testsupport::FakeBodeScope;

namespace {

// The window under test wired to a fake scope and a fake generator, which record the calls they
// get. A test sets its readings and hooks first, runs start(), then reads the memo and the
// recorded calls.
struct SweepRig
{
    SweepRig()
        : window(s, g, dialogs)
        , scope(g)
    {
        // Both fakes are attached before FormCreate(), so the window has its instruments from the
        // moment it is set up.
        window.scope = &scope;
        window.generator = &gen;
        window.FormCreate();
        held(g.AttCh1) = 11; // 5V
        held(g.TimeValue) = 100000;
        // Plays the part of the scope's CH1 range handler. The flag is recorded before the window
        // is told, so the record shows the state in which ch1RangeChanged() finds it.
        scope.onVolts = [this](const QString &caption) {
            autoScaleSweepAtVolts.push_back(s.BodeAutoScaleSweep);
            window.ch1RangeChanged(caption);
        };
    }
    QStringList memo() const { return window.memoLines(); }
    // The calls of the generator for the point whose frequency is `hz`.
    QStringList pointCalls(const QString &hz) const
    {
        // A "freq" call opens or closes the section, and the calls up to the next "freq" belong to
        // it. The whole text is compared, so "100" does not pick up the calls for 1000.
        QStringList out;
        bool in = false;
        for (const QString &c : gen.calls) {
            if (c.startsWith(QLatin1String("freq ")))
                in = c == QLatin1String("freq ") + hz;
            if (in)
                out << c;
        }
        return out;
    }
    // Acquisitions per point (1 the first).
    void countPerPoint()
    {
        // A point's line is written after its acquisitions and the header is line one, so the
        // memo's size is the number of the point being measured: 1 for the first, 2 for the
        // second. This takes the onSingle hook, so a test that sets its own cannot count as well.
        scope.onSingle = [this] { ++perPoint[static_cast<int>(window.memoLines().size())]; };
    }
    // Returns only when the sweep has ended. Whatever must happen in mid-sweep has to be put into
    // scope.onSingle or scope.onPump beforehand.
    void start() { window.SpeedButton1Click(); }

    // g, s and dialogs stay declared ahead of window and scope, whose constructors are given them.
    InstrumentGlobals g;
    BodeState s;
    testsupport::ScriptedDialogs dialogs;
    TBode_plot window;
    FakeBodeScope scope;
    FakeBodeGenerator gen;
    std::map<int, int> perPoint;
    // BodeAutoScaleSweep at each range change, in order.
    std::vector<bool> autoScaleSweepAtVolts;
};

} // namespace

TEST(BodeSweep, LogPlanOverTheDecades)
{
    SweepRig r;
    r.start();
    const QStringList memo = r.memo();
    // Nine points in each of the three decades (10 to 90, 100 to 900, 1000 to 9000), the closing
    // 10000 and the header. So 100 Hz, the tenth point, is memo[10].
    ASSERT_EQ(memo.size(), 1 + 28);
    EXPECT_EQ(memo[0], QStringLiteral("  Hz\t Vrms\tdBV\tdeg"));
    EXPECT_TRUE(memo[1].startsWith(QLatin1String("10.0\t")));
    EXPECT_TRUE(memo[10].startsWith(QLatin1String("100\t")));
    EXPECT_TRUE(memo.last().startsWith(QLatin1String("10000\t")));
    QStringList ranges;
    for (const QString &c : r.gen.calls)
        if (c.startsWith(QLatin1String("range ")))
            ranges << c;
    // The range is sent only when a decade begins, and is the one above it: 10 Hz is played on
    // "range 100", 100 Hz on "range 1k".
    EXPECT_EQ(ranges, (QStringList{"range 100", "range 1k", "range 10k", "range 100k"}));
    // 10 kHz is sent in kHz.
    EXPECT_DOUBLE_EQ(r.gen.frequency, 10.0);
    EXPECT_FALSE(r.s.BodeRunning);
    EXPECT_TRUE(r.window.SpeedButton2->isDown());
}

TEST(BodeSweep, DecadeAndTimeBaseSwitchesByPoint)
{
    SweepRig r;
    r.window.rangeClick(0); // 1kHz
    r.window.startClick(3); // 100Hz
    r.start();
    // The first point of a decade gets the full set-up with a new range; 200 Hz below, inside the
    // decade, gets only its frequency and an "apply".
    EXPECT_EQ(r.pointCalls(QStringLiteral("100")),
              (QStringList{"freq 100", "type 1", "sine_count", "track 0", "range 1k", "display on"}));
    EXPECT_TRUE(r.scope.calls.contains(QStringLiteral("time 5ms")));
    EXPECT_EQ(r.pointCalls(QStringLiteral("200")), (QStringList{"freq 200", "type 1", "display on", "apply"}));
    EXPECT_EQ(r.pointCalls(QStringLiteral("1000")),
              (QStringList{"freq 1000", "type 1", "sine_count", "track 0", "range 10k", "display on"}));
    QStringList times;
    for (const QString &c : r.scope.calls)
        if (c.startsWith(QLatin1String("time ")))
            times << c.mid(5);
    // Ten points but four time bases, without repeats: the scope is switched only when the value
    // changes.
    EXPECT_EQ(times, (QStringList{"5ms", "2ms", "1ms", "0.5ms"}));
    EXPECT_EQ(r.memo().size(), 1 + 10);
    EXPECT_TRUE(r.memo().last().startsWith(QLatin1String("1000\t")));
}

TEST(BodeSweep, NoScopeLinesByRange)
{
    struct Case {
        int att;
        bool phase;
        bool dc;
        QString header, first;
    };
    // Without the instrument each reading is 2.000 in the unit of the range. In volts that is 20 *
    // log10(2) = 6.021 dBV, in millivolts 20 * log10(0.002) = -53.979 dBV. The header keeps its
    // "deg" column even when no phase is written.
    const Case cases[] = {
        {11, false, false, QStringLiteral("  Hz\t Vrms\tdBV\tdeg"), QStringLiteral("10.0\t2.000\t6.021")},
        {11, true, true, QStringLiteral("  Hz\t Vrms\tdBV\tdeg"), QStringLiteral("  0\t2.000\t6.021\t0.0")},
        {14, false, false, QStringLiteral("  Hz\t mVrms\tdBV\tdeg"), QStringLiteral("10.0\t2.000\t-53.979")},
    };
    for (const Case &c : cases) {
        SweepRig r;
        r.g.NoScope = true;
        held(r.g.AttCh1) = static_cast<uint8_t>(c.att);
        r.s.BodePhasePlot = c.phase;
        if (c.dc) {
            // setChecked() does not emit clicked(), so the handler is called by hand once the box
            // has its new state.
            r.window.CheckBox2->setChecked(false);
            r.window.CheckBox2Click();
            r.window.CheckBox3->setChecked(true);
            r.window.CheckBox3Click();
        }
        r.start();
        const QStringList memo = r.memo();
        ASSERT_GE(memo.size(), 3) << c.att;
        EXPECT_EQ(memo[0], c.header);
        EXPECT_EQ(memo[1], c.first);
        EXPECT_EQ(r.scope.singles, 0) << "no acquisitions without the instrument";
        // The DC line comes first and moves 10 Hz to memo[2]. Its phase is 0.0, while the 10 Hz
        // line has -45.0.
        if (c.dc) {
            EXPECT_EQ(memo[2], QStringLiteral("10.0\t2.000\t6.021\t-45.0"));
        }
    }
}

TEST(BodeSweep, DcPointFromTheStepAndZeroReading)
{
    SweepRig r;
    r.window.CheckBox2->setChecked(false);
    r.window.CheckBox2Click();
    r.window.CheckBox3->setChecked(true);
    r.window.CheckBox3Click();
    // The two DC levels read 1 V and 3 V. Half of that step is 1 V, divided by the square root of
    // 2 gives 0.707 Vrms, and 20 * log10(0.7071) = -3.010 dBV.
    r.scope.dcReading = [](int n) { return n == 1 ? 1.0 : 3.0; };
    r.scope.reading = [](int) { return 0.0; };
    r.start();
    const QStringList memo = r.memo();
    ASSERT_GE(memo.size(), 3);
    EXPECT_EQ(memo[1], QStringLiteral("  0\t0.707\t-3.010"));
    // Three acquisitions for each DC level.
    EXPECT_TRUE(r.gen.calls.contains(QStringLiteral("text +DC               ")));
    EXPECT_TRUE(r.gen.calls.contains(QStringLiteral("text -DC               ")));
    // This range belongs to the DC point: a sweep that begins at 10 Hz starts with "range 100".
    EXPECT_TRUE(r.gen.calls.contains(QStringLiteral("range 10")));
    // Zero has no logarithm, so a fixed -80 is written in place of the dBV.
    EXPECT_EQ(memo[2], QStringLiteral("10.0\t0.0000\t-80"));
}

TEST(BodeSweep, RepeatRules)
{
    // Alternating readings: accepted at the 21st acquisition; the first point
    // (f = 1) takes no stability repeats.
    {
        SweepRig r;
        r.countPerPoint();
        r.s.BodeFreqStep = 0.1;
        // Successive readings differ by a factor of two, so they never agree and only the limit on
        // repeats ends the point.
        r.scope.reading = [](int n) { return n % 2 ? 1.0 : 2.0; };
        r.start();
        EXPECT_EQ(r.perPoint[1], 1);
        EXPECT_EQ(r.perPoint[2], 21);
    }
    // A mean level stuck at 64: the 31st.
    {
        SweepRig r;
        r.countPerPoint();
        r.scope.meanCounts = 64;
        r.start();
        // The limit lets the sweep go on with a level that never recovers; by the end no message
        // about it is left in Label5.
        EXPECT_EQ(r.perPoint[2], 31);
        EXPECT_EQ(r.window.Label5->text(), QString());
    }
    // 100 % steps: one acquisition; a steady reading at 10 %: one too.
    for (double step : {1.0, 0.1}) {
        SweepRig r;
        r.countPerPoint();
        r.s.BodeFreqStep = step;
        r.start();
        // The map gives 0 for a point that was not measured, so a 1 also proves that the sweep
        // reached the second point.
        EXPECT_EQ(r.perPoint[2], 1) << step;
    }
}

TEST(BodeSweep, WaitTimeHoldsEachPointOnce)
{
    SweepRig r;
    r.countPerPoint();
    r.s.BodeWaitSeconds = 1;
    int pumps = 0;
    // Rounds count only while Timer2 is enabled, since the && stops before the increment. Each
    // point uses up three, which keeps the count in step for the next one.
    r.scope.onPump = [&] {
        // The wait runs out on the third round; it is not started again.
        if (r.window.Timer2.isEnabled() && ++pumps % 3 == 0)
            r.window.Timer2.fire();
    };
    r.start();
    // Acquisitions go on while the wait runs, one for each round. A wait started again within the
    // point would give more than three.
    EXPECT_EQ(r.perPoint[2], 3);
    EXPECT_EQ(r.window.Timer2.interval(), 1000);
}

TEST(BodeSweep, AutomaticScaleWalksDownAndRestores)
{
    SweepRig r;
    r.window.AutomaticVoltageScale1Click();
    ASSERT_TRUE(r.s.BodeAutoScale);
    EXPECT_TRUE(r.window.notice.isVisible());
    EXPECT_TRUE(r.window.Timer1.isEnabled());
    r.window.notice.hide();
    r.window.Timer1.setEnabled(false);
    held(r.g.AttCh1) = 27; // 15V
    // A steady 10 mV input, given in the unit of the range in force: 0.010 on a volt range, 10.0
    // on a millivolt range. AttCh1 is read anew at each acquisition, so the value follows the
    // switch just made.
    r.scope.reading = [&r](int) { return bode::rangeRow(r.g.AttCh1).milli ? 10.0 : 0.010; };
    // The record of owners gives the range back as the sweep found it, as
    // the scope's own capture does.
    r.g.Owners.keep(&r, Ownership::Acquisition, [&r]() -> Ownership::Restore {
        // The caption is fetched when the acquisition is taken, before the sweep changes the
        // range; the function returned here runs when it is given back.
        const QString caption = QString::fromLatin1(bode::rangeRow(r.g.AttCh1).caption);
        return [&r, caption](Writer) { r.scope.voltsCh1(caption); };
    });
    r.start();
    // The entry refers to the rig, so it is removed before the rig goes away.
    r.g.Owners.unkeep(&r);
    QStringList volts;
    for (const QString &c : r.scope.calls)
        if (c.startsWith(QLatin1String("volts ")))
            volts << c.mid(6);
    // Five switches down until 10 mV suits the range, then the 15V that the restore function
    // sends.
    EXPECT_EQ(volts, (QStringList{"5V", "1.5V", "0.5V", "0.15V", "50mV", "15V"}));
    // No replot by the range handler while the sweep scales.
    for (bool b : r.autoScaleSweepAtVolts)
        EXPECT_TRUE(b);
    // Left set, the flag would keep later range changes from replotting.
    EXPECT_FALSE(r.s.BodeAutoScaleSweep);
    EXPECT_EQ(r.g.AttCh1, 27);
    const QStringList memo = r.memo();
    // The line stays in volts although the walk ended on the 50mV range: 20 * log10(0.010) = -40
    // dBV.
    EXPECT_EQ(memo[1], QStringLiteral("10.0\t0.010\t-40.000"));
}

TEST(BodeSweep, PauseHoldsAndStopEndsIt)
{
    SweepRig r;
    int singles = 0;
    r.scope.onSingle = [&] {
        // Pause is pressed in the middle of the third point's acquisition. The button is put down
        // first, as a real click would leave it.
        if (++singles == 3) {
            r.window.SpeedButton3->setDown(true);
            r.window.SpeedButton3Click();
        }
    };
    int pumps = 0;
    r.scope.onPump = [&] {
        // Only rounds during the pause are counted; the tenth presses Stop, without which the
        // paused sweep would never return.
        if (r.s.BodePaused && ++pumps == 10) {
            EXPECT_EQ(r.window.Label5->text(), QStringLiteral("        Click \"Pause\" to continue."));
            r.window.SpeedButton2->setDown(true);
            r.window.SpeedButton2Click();
        }
    };
    r.start();
    EXPECT_GE(r.scope.idles, 8) << "the pause sleeps between polls";
    EXPECT_FALSE(r.s.BodeRunning);
    // Stop ends the pause too and lets its button up, so the next sweep does not begin paused.
    EXPECT_FALSE(r.s.BodePaused);
    EXPECT_FALSE(r.window.SpeedButton3->isDown());
    // The point under way when Pause was pressed is still finished and written.
    EXPECT_EQ(r.memo().size(), 1 + 3);
    EXPECT_EQ(r.window.Label5->text(), QString());
}

TEST(BodeSweep, GeneratorGoneEndsAsOnStop)
{
    SweepRig r;
    int singles = 0;
    r.scope.onSingle = [&] {
        if (++singles == 5)
            r.gen.alive = false;
    };
    r.start();
    EXPECT_FALSE(r.s.BodeRunning);
    // The fifth point was being measured when the generator went, so it is dropped and four lines
    // remain.
    EXPECT_EQ(r.memo().size(), 1 + 4);
    EXPECT_TRUE(r.window.OpenData1->isEnabled());
}

TEST(BodeSweep, ControlsDuringAndAfter)
{
    SweepRig r;
    // With one trace only, the second sweep below would replace the first in the table instead of
    // adding to it.
    r.s.BodeMultiTrace = true;
    bool checked = false;
    r.scope.onSingle = [&] {
        if (checked)
            return;
        // Set before the nested Start below, so the checks run once even if that click should lead
        // to another acquisition.
        checked = true;
        EXPECT_FALSE(r.window.OpenData1->isEnabled());
        EXPECT_FALSE(r.window.View1->menuAction()->isEnabled());
        EXPECT_FALSE(r.window.FreqRange[0]->isEnabled());
        // isVisibleTo() tells whether the button itself is hidden; isVisible() would be false here
        // in either case, as the window is not shown.
        EXPECT_FALSE(r.window.SpeedButton4->isVisibleTo(&r.window));
        EXPECT_TRUE(r.window.VerticalScale[0]->isEnabled());
        EXPECT_TRUE(r.window.plot().frameFrozen());
        EXPECT_TRUE(r.window.Label1->text().startsWith(QLatin1String("Running ")));
        // A second Start only stops a running acquisition loop.
        const int releases = static_cast<int>(r.scope.calls.count(QStringLiteral("releaseRun")));
        r.window.SpeedButton1Click();
        EXPECT_EQ(r.scope.calls.count(QStringLiteral("releaseRun")), releases + 1);
    };
    r.start();
    EXPECT_TRUE(r.window.OpenData1->isEnabled());
    EXPECT_TRUE(r.window.FreqRange[0]->isEnabled());
    EXPECT_TRUE(r.window.SpeedButton4->isVisibleTo(&r.window));
    EXPECT_FALSE(r.window.plot().frameFrozen());
    EXPECT_EQ(r.window.Label1->text(), QString());
    EXPECT_EQ(r.s.BodeTraceIndex, 1);
    // The second sweep adds its trace in the next colour.
    r.start();
    EXPECT_EQ(r.memo().count(QStringLiteral("  Hz\t Vrms\tdBV\tdeg")), 2);
    EXPECT_EQ(r.s.BodeTraceIndex, 2);
}

TEST(BodeSweep, CloseStopsTheSweep)
{
    SweepRig r;
    int singles = 0;
    r.scope.onSingle = [&] {
        if (++singles == 2)
            r.window.close();
    };
    // Shown first, or the isVisible() check after the sweep would pass without a close.
    r.window.show();
    r.start();
    EXPECT_FALSE(r.s.BodeRunning);
    EXPECT_FALSE(r.window.isVisible());
    EXPECT_EQ(r.memo().size(), 1 + 1);
    EXPECT_GE(r.scope.stops, 1) << "a Single waiting for its trigger ends too";
}

// For its run the sweep owns the generator and the scope's acquisition, and
// gives them back at its end, however it ends; one that ends early says why,
// and the point it was measuring is not written.
TEST(BodeSweep, OwnsTheInstrumentsAndNamesWhyItEndedEarly)
{
    using Single = BodeScope::Single;
    // The ways a sweep can end; an empty message stands for a run to the last point.
    struct Case
    {
        const char *how;
        Single single;   // the second point's acquisition
        bool generatorGone;
        const char *endedBy; // another path ends the run, saying why
        const char *message;
    };
    const Case cases[] = {
        {"to the end", Single::Frame, false, nullptr, ""},
        {"no answer", Single::NoAnswer, false, nullptr, "No data from the oscilloscope at 20.0Hz: the sweep stopped."},
        {"stopped outside", Single::Stopped, false, nullptr,
         "The oscilloscope's acquisition at 20.0Hz was stopped outside the plotter: the sweep stopped."},
        {"generator closed", Single::Frame, true, nullptr,
         "The function generator closed at 20.0Hz: the sweep stopped."},
        {"ended by another path", Single::Frame, false, "the function generator was closed",
         "The function generator was closed at 20.0Hz: the sweep stopped."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        SweepRig r;
        bool heldMeanwhile = false;
        r.scope.onSingle = [&] {
            // Noted before anything is made to fail, so it shows who holds the instruments while
            // the sweep still runs.
            heldMeanwhile = r.g.Owners.holder(Ownership::Generator) == Owner::Sweep &&
                            r.g.Owners.holder(Ownership::Acquisition) == Owner::Sweep;
            // The header and one line are there, so the second point, 20 Hz, is being measured.
            // That is the frequency the messages name.
            if (r.memo().size() == 1 + 1) {
                r.scope.singleResult = c.single;
                r.gen.alive = !c.generatorGone;
                if (c.endedBy)
                    EXPECT_TRUE(r.g.Owners.endRun(Ownership::Generator, QString::fromLatin1(c.endedBy)));
            }
        };
        r.start();
        EXPECT_TRUE(heldMeanwhile);
        EXPECT_FALSE(r.g.Owners.held(Ownership::Both));
        EXPECT_EQ(r.window.Label5->text().toStdString(), c.message);
        if (*c.message) {
            EXPECT_EQ(r.memo().size(), 1 + 1);
        }
    }
}

// A sweep is not started while another owner drives the generator or the
// scope, and says which.
TEST(BodeSweep, NotStartedUnderAnotherOwner)
{
    // The text names what the owner drives; only the wave sequence comes with a way to end it now.
    const std::pair<Owner, const char *> cases[] = {
        {Owner::Sequence, "The wave sequence is driving the function generator. A sweep can start when it has ended; "
                          "\"Exit\" in the Wave Sequence window ends it now."},
        {Owner::Recall, "The settings recall is driving the oscilloscope and the function generator. A sweep can "
                        "start when it has ended."},
        {Owner::Remote, "A remote control command is driving the oscilloscope. A sweep can start when it has ended."},
    };
    for (const auto &[owner, text] : cases) {
        SCOPED_TRACE(text);
        SweepRig r;
        // Each owner takes only its own share: the generator, the acquisition or both. Either one
        // alone is enough to refuse the sweep.
        ASSERT_TRUE(r.g.Owners.take(writerOf(owner), owner == Owner::Sequence   ? Ownership::Generator
                                           : owner == Owner::Remote ? Ownership::Acquisition
                                                                    : Ownership::Both));
        r.start();
        EXPECT_EQ(r.scope.singles, 0);
        // The refused start leaves the owner in place, writes not even a header and puts the Stop
        // button down again.
        EXPECT_EQ(r.g.Owners.heldBy(Ownership::Both), owner);
        EXPECT_TRUE(r.memo().isEmpty());
        EXPECT_TRUE(r.window.SpeedButton2->isDown());
        EXPECT_EQ(r.window.Label5->text().toStdString(), text);
    }
}
