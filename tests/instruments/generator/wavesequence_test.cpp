// The wave sequence's step engine against a recording generator, a
// list-backed view and a fake clock.

#include "generator/wavesequence.h"
#include "instruments/support/fakeclock.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using testsupport::FakeClock;

namespace {

// Writes the engine's commands to a log as text, so that tests can compare their order as well as
// their effect. setOutputOff() and setLibraryFile() leave no entry and show only in the fields
// they set.
struct FakeGenerator : SequenceGenerator
{
    void scopeButtons(bool enabled) override
    {
        scopeEnabled = enabled;
        log << (enabled ? QStringLiteral("scope on") : QStringLiteral("scope off"));
    }
    bool autoOffset() const override { return autoMode; }
    bool peakOffset() const override { return peakMode; }
    // This is a toggle, so the engine must press it only while the mode is on. A press leaves two
    // log entries, "auto offset" and the "off" from outputOff().
    void GroundFixedNegativePeak1Click() override
    {
        autoMode = !autoMode;
        log << QStringLiteral("auto offset");
        outputOff();
    }
    void FixedNegativePeak1Click() override
    {
        peakMode = !peakMode;
        log << QStringLiteral("peak offset");
        outputOff();
    }
    void releaseFunctionButtons() override { log << QStringLiteral("release"); }
    void outputOff() override
    {
        off = true;
        log << QStringLiteral("off");
    }
    // The only way for off to become false here, since outputOff() can only set it.
    void setOutputOff(bool o) override { off = o; }
    // The index is stored before during() runs, so a handler that cuts in already sees the new
    // range.
    void pressRange(int index) override
    {
        range = index;
        log << QStringLiteral("range %1").arg(index);
        during();
    }
    int rangeIndex() const override { return range; }
    void set_fg(double f, double o, double v) override { log << QStringLiteral("set_fg %1 %2 %3").arg(f).arg(o).arg(v); }
    void pressFunction(int fn) override
    {
        log << QStringLiteral("function %1").arg(fn);
        during();
    }
    // The name stays until another one is set, and the next file3_count() entry shows which file
    // was in force.
    void setLibraryFile(const QString &name) override { library = name; }
    bool file3_count() override
    {
        log << QStringLiteral("file3_count ") + library;
        return libraryReadable;
    }
    void libraryFunction() override { log << QStringLiteral("library"); }
    void Timer8Timer() override
    {
        log << QStringLiteral("Timer8Timer");
        during();
    }
    // What other handlers do while the generator waits for a transfer.
    void during()
    {
        // The hook is taken out and cleared before it is called, so it runs once even if it leads
        // back into the generator. The explicit nullptr is needed because a moved-from
        // std::function is left in an unspecified state.
        if (duringTransfer) {
            auto f = std::move(duringTransfer);
            duringTransfer = nullptr;
            f();
        }
    }

    QStringList log;
    bool scopeEnabled = true;
    bool autoMode = false, peakMode = false;
    bool off = true;
    int range = 5;
    QString library;
    bool libraryReadable = true;
    std::function<void()> duringTransfer;
};

struct FakeView : SequenceView
{
    // An index past the end gives an empty string, so running off the list looks to the engine
    // like a short line.
    QString line(int index) const override { return index >= 0 && index < lines.size() ? lines[index] : QString(); }
    void clearList() override { lines = QStringList{QString()}; }
    void appendLine(const QString &text) override
    {
        // A cleared memo holds one empty line, which the first line replaces.
        if (lines.size() == 1 && lines[0].isEmpty())
            lines[0] = text;
        else
            lines << text;
    }
    void showFields(const std::array<QString, 5> &t) override { labels = QStringList{t.begin(), t.end()}; }
    // Only the fifth label changes. showFields() adds nothing to countdowns, so the text a step
    // starts with is not recorded there.
    void showCountdown(int32_t s) override
    {
        labels[4] = QString::number(s);
        countdowns << labels[4];
    }
    void warning(const QString &text) override { warnings << text; }
    void showNextStep(bool visible, bool focus) override
    {
        nextVisible = visible;
        nextFocused = focus;
    }
    void enableRunOpen(bool enabled) override { runOpen = enabled; }

    QStringList lines;
    QStringList labels{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("0")};
    QStringList countdowns;
    QStringList warnings;
    bool nextVisible = false, nextFocused = false;
    bool runOpen = true;
};

// Member order matters: the timers are made from the clock, and seq is built on gen and view, so
// those must exist first. Destruction runs in reverse, and the sequence goes before the things it
// uses.
struct Engine
{
    explicit Engine(const QStringList &list = wavelist::defaultList())
    {
        view.lines = list;
        seq.setTimers(timer1.get(), fast.get());
    }
    QStringList zeros() const { return QStringList(5, QStringLiteral("0")); }

    FakeClock clock;
    // This timer drives the steps, and the first one plays 50 ms after run(). The fast timer below
    // drives the countdown, once a second.
    std::unique_ptr<FakeClock::Timer> timer1 = clock.timer(50);
    std::unique_ptr<FakeClock::Timer> fast = clock.timer(1000);
    FakeGenerator gen;
    FakeView view;
    WaveSequence seq{gen, view};
};

QStringList tabbed(std::initializer_list<const char *> lines)
{
    QStringList r;
    for (const char *l : lines)
        r << QString::fromLatin1(l);
    return r;
}

} // namespace

TEST(WaveSequenceEngine, DefaultListPlaysOnTimeAndStopsWithTheOutputOff)
{
    Engine e;
    std::vector<int64_t> steps;
    int64_t stopAt = -1;
    e.gen.duringTransfer = {};
    e.seq.run();
    EXPECT_FALSE(e.view.runOpen);
    // Each tick either plays a step (a range press) or stops.
    qsizetype seen = 0;
    // Jumping from one due time to the next lets a list of 35 seconds run without real waiting.
    // The loop ends when nothing more is due by 40000.
    while (e.clock.nextDue() <= 40000) {
        e.clock.advanceTo(e.clock.nextDue());
        const QStringList fresh = e.gen.log.mid(seen);
        seen = e.gen.log.size();
        for (const QString &entry : fresh)
            if (entry.startsWith(QStringLiteral("range ")))
                steps.push_back(e.clock.now);
        // The first tick that finds the engine inactive is kept; the check for a negative value
        // stops later ticks from overwriting it.
        if (stopAt < 0 && !e.seq.active())
            stopAt = e.clock.now;
        // Five seconds of the first step's ten have passed, so the time label reads 10 - 5 = 5
        // while the other four still show the step's own text.
        if (e.clock.now == 5050) {
            EXPECT_EQ(e.view.labels, tabbed({"1", "125.5", "-4.5", "7.5", "5"}));
        }
    }
    // Each start is the previous one plus that step's time: 50 + 10000 = 10050, then 5000 more,
    // then 10000. The last step also takes 10000, which puts the stop at 35050.
    EXPECT_EQ(steps, (std::vector<int64_t>{50, 10050, 15050, 25050}));
    EXPECT_EQ(stopAt, 35050);
    EXPECT_EQ(e.view.labels, e.zeros());
    EXPECT_TRUE(e.gen.off);
    EXPECT_TRUE(e.view.runOpen);
    EXPECT_TRUE(e.gen.scopeEnabled);
    EXPECT_FALSE(e.timer1->enabled());
    EXPECT_FALSE(e.fast->enabled());

    // Step 1 in detail, then what the library and "previous" steps do.
    const QStringList expectedFirst = tabbed({"scope off", "release", "off", "range 5", "set_fg 125.5 -4.5 7.5",
                                              "function 1", "scope on"});
    EXPECT_EQ(e.gen.log.mid(0, expectedFirst.size()), expectedFirst);
    EXPECT_EQ(e.gen.library, QStringLiteral("burst01.lib"));
    EXPECT_TRUE(e.gen.log.contains(QStringLiteral("file3_count burst01.lib")));
    const qsizetype lib = e.gen.log.indexOf(QStringLiteral("library"));
    // indexOf() gives -1 for a missing entry, so this must hold before the next line indexes the
    // log.
    ASSERT_GT(lib, 0);
    EXPECT_EQ(e.gen.log[lib + 1], QStringLiteral("Timer8Timer"));
    // Stopping uses the same bracket of scope entries as a step, but with no range press or set_fg
    // between them.
    EXPECT_EQ(e.gen.log.mid(e.gen.log.size() - 4),
              tabbed({"scope off", "release", "off", "scope on"}));
    // The countdown of the first step: 9 .. 1 a second apart after "10" (the
    // step's own text); the next step's "5" follows.
    EXPECT_EQ(e.view.countdowns.mid(0, 9), tabbed({"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
}

TEST(WaveSequenceEngine, RangeUnitsAndClampsReachSetFg)
{
    // Adds the limits at the other ends: an offset of -9 becomes -5 and a voltage of 11 becomes
    // 10. The decimal comma in "2,5" has to arrive as 2.5.
    struct Case { const char *line; int range; const char *set; };
    const Case cases[] = {
        {"1\t1000\t0\t5\t2", 6, "set_fg 1000 0 5"},
        {"2\t5000000\t0\t5\t2", 8, "set_fg 1000 0 5"},
        {"3\t0.005\t7\t0.05\t2", 1, "set_fg 10 5 0.1"},
        {"1\t2,5\t-9\t11\t2", 3, "set_fg 2.5 -5 10"},
        {"1\t150000\t0\t5\t2", 8, "set_fg 150 0 5"},
    };
    for (const Case &c : cases) {
        Engine e(tabbed({c.line}));
        e.seq.run();
        e.clock.advance(50);
        EXPECT_TRUE(e.gen.log.contains(QStringLiteral("range %1").arg(c.range))) << c.line;
        EXPECT_TRUE(e.gen.log.contains(QString::fromLatin1(c.set))) << c.line << " " << e.gen.log.join('|').toStdString();
        EXPECT_EQ(e.timer1->interval(), 2000) << c.line;
    }
}

TEST(WaveSequenceEngine, FunctionsOtherThanBasicApplyToWhatIsSet)
{
    // The tail is what follows set_fg in the log. Functions 0 and 7 press nothing and end with
    // Timer8Timer alone, while 4 loads the library first. If the load fails, the "library" call is
    // left out but Timer8Timer still follows.
    struct Case { const char *line; bool readable; QStringList tail; };
    const Case cases[] = {
        {"0\t700\t0\t7\t1", true, {"Timer8Timer"}},
        {"7\t700\t0\t7\t1", true, {"Timer8Timer"}},
        {"4\t700\t0\t7\t1\tx.lib", true, {"file3_count x.lib", "library", "Timer8Timer"}},
        {"4\t700\t0\t7\t1\tx.lib", false, {"file3_count x.lib", "Timer8Timer"}},
        // No sixth field: the last library named is loaded again.
        {"4\t700\t0\t7\t1", true, {"file3_count old.lib", "library", "Timer8Timer"}},
    };
    for (const Case &c : cases) {
        Engine e(tabbed({c.line}));
        e.gen.library = QStringLiteral("old.lib");
        e.gen.libraryReadable = c.readable;
        e.seq.run();
        e.clock.advance(50);
        QStringList log = e.gen.log;
        log.removeAll(QStringLiteral("scope on"));
        // With an expression, indexOf() must match the whole entry, hence the trailing ".*".
        const qsizetype set = log.indexOf(QRegularExpression(QStringLiteral("set_fg.*")));
        ASSERT_GE(set, 0) << c.line;
        EXPECT_EQ(log.mid(set + 1), c.tail) << c.line;
        EXPECT_FALSE(log.contains(QStringLiteral("release"))) << c.line; // the function stays
        // The fake starts with off set to true, so false here proves that the step itself switched
        // the output on.
        EXPECT_FALSE(e.gen.off) << c.line;
    }
}

TEST(WaveSequenceEngine, OffsetModesAreSwitchedOffFirst)
{
    Engine e(tabbed({"1\t1000\t0\t5\t2"}));
    e.gen.autoMode = true;
    e.gen.peakMode = true; // both cannot be on in the generator; each is asked
    e.seq.run();
    e.clock.advance(50);
    EXPECT_FALSE(e.gen.autoMode);
    EXPECT_FALSE(e.gen.peakMode);
    // Entry 0 is "scope off". Each mode then adds its own name and an "off", which makes four
    // entries before the normal step begins.
    EXPECT_EQ(e.gen.log.mid(1, 4), tabbed({"auto offset", "off", "peak offset", "off"}));
}

TEST(WaveSequenceEngine, ShortLineEndsTheListAndRepeatRestartsInTheSameTick)
{
    const QStringList list = tabbed({"1\t100\t0\t5\t1", "2\t200\t0\t5\t1", "12345678", "3\t300\t0\t5\t1"});
    Engine once(list);
    once.seq.run();
    // The steps play at 50 and 1050, and the tick at 2050 reads the short line. The 300 line
    // behind it is not reached.
    once.clock.advanceTo(2050);
    EXPECT_FALSE(once.seq.active());
    EXPECT_EQ(once.gen.log.filter(QStringLiteral("range")).size(), 2);

    Engine again(list);
    again.seq.SeqRepeat = true;
    again.seq.run();
    again.clock.advanceTo(2050); // the 8-character line: back to the first, at once
    EXPECT_TRUE(again.seq.active());
    EXPECT_EQ(again.gen.log.filter(QStringLiteral("range")).size(), 3);
    // The index already points to the line after the one playing, so 1 means that the first line
    // is on.
    EXPECT_EQ(again.seq.SeqLineIndex, 1);
    // The lines have different frequencies, so this label tells which one is playing.
    EXPECT_EQ(again.view.labels[1], QStringLiteral("100"));

    // An empty list plays nothing, Repeat or not: the output goes off.
    Engine empty(QStringList{QString()});
    empty.seq.SeqRepeat = true;
    empty.seq.run();
    empty.clock.advance(50);
    // Repeat goes back to the first line within the same tick. If that line is short itself, going
    // back again would never finish, so the engine has to stop.
    EXPECT_FALSE(empty.seq.active());
    EXPECT_EQ(empty.gen.log, tabbed({"scope off", "release", "off", "scope on"}));
}

TEST(WaveSequenceEngine, BadLinesWarnAndEndTheSequenceEvenWithRepeat)
{
    // The line "3\t300\t0\t5" has 9 characters, one more than the 8-character line that ends a
    // list quietly, so its missing time is reported. Line numbers in the warnings count from 1.
    struct Case { QStringList list; QString warning; QStringList labels; };
    const Case cases[] = {
        {tabbed({"1\t100\t0\t5\t1", "2\t200\t0\t5\t1", "3\t300\t0\t5"}),
         QStringLiteral("Missing data or missing separator (Tab) on the line 3 of the input data."),
         tabbed({"0", "0", "0", "0", "0"})},
        {tabbed({"1\t100\t0\t5\t1", "1\tabc\t0\t5\t1"}), QStringLiteral("Error on line 2 of the input data."),
         tabbed({"0", "0", "0", "0", "0"})},
    };
    for (const Case &c : cases) {
        Engine e(c.list);
        e.seq.SeqRepeat = true;
        e.seq.run();
        e.clock.advanceTo(5000);
        // Exactly one warning is expected by 5000 ms. A restart through Repeat would reach the bad
        // line again and add another.
        EXPECT_EQ(e.view.warnings, QStringList{c.warning});
        EXPECT_FALSE(e.seq.active());
        EXPECT_EQ(e.view.labels, c.labels);
        EXPECT_TRUE(e.gen.off);
        EXPECT_TRUE(e.view.runOpen);
    }
}

TEST(WaveSequenceEngine, TimesOfAStep)
{
    // A positive time that rounds to 0 ms lasts 1 ms; a negative one keeps
    // the previous interval and counts down below zero.
    Engine e(tabbed({"1\t100\t0\t5\t0.0004", "1\t100\t0\t5\t2", "1\t100\t0\t5\t-3", "1\t100\t0\t5\t1"}));
    e.seq.run();
    e.clock.advanceTo(50);
    EXPECT_EQ(e.timer1->interval(), 1);
    e.clock.advanceTo(51);
    EXPECT_EQ(e.seq.SeqLineIndex, 2);
    EXPECT_EQ(e.timer1->interval(), 2000);
    e.clock.advanceTo(2051);
    // The third step starts at 51 + 2000 = 2051. Its time of -3 leaves the 2000 ms in place, so
    // the fourth step is due at 4051, and one second in the countdown has gone from -3 to -4.
    EXPECT_EQ(e.timer1->interval(), 2000);
    EXPECT_EQ(e.seq.SeqCountdown, -3);
    e.clock.advanceTo(3051);
    EXPECT_EQ(e.view.labels[4], QStringLiteral("-4"));
    e.clock.advanceTo(4051);
    EXPECT_EQ(e.seq.SeqLineIndex, 4);
}

TEST(WaveSequenceEngine, ZeroTimeWaitsForNextStep)
{
    Engine e(tabbed({"1\t100\t0\t5\t0", "2\t200\t0\t5\t1"}));
    e.seq.run();
    e.clock.advanceTo(50);
    EXPECT_TRUE(e.view.nextVisible);
    EXPECT_TRUE(e.view.nextFocused);
    // With time 0 the step timer is off, so no amount of passing time moves the list on; only
    // nextStep() does.
    EXPECT_FALSE(e.timer1->enabled());
    e.clock.advanceTo(100000);
    EXPECT_EQ(e.seq.SeqLineIndex, 1);
    e.seq.nextStep();
    // nextStep() does not play the line itself but starts a 50 ms delay, so nothing has changed
    // after 49 ms.
    e.clock.advance(49);
    EXPECT_EQ(e.seq.SeqLineIndex, 1);
    e.clock.advance(1);
    EXPECT_EQ(e.seq.SeqLineIndex, 2);
    EXPECT_FALSE(e.view.nextVisible);
}

TEST(WaveSequenceEngine, ExitEndsAtTheNextTickAlsoWhenPressedInsideAStep)
{
    Engine e;
    e.seq.run();
    // This is in the middle of a ten-second step. After exit() the end comes 50 ms later instead
    // of at 10050.
    e.clock.advanceTo(3000);
    e.seq.exit();
    e.clock.advance(49);
    EXPECT_TRUE(e.seq.active());
    e.clock.advance(1);
    EXPECT_FALSE(e.seq.active());
    EXPECT_TRUE(e.gen.off);
    EXPECT_EQ(e.view.labels, e.zeros());

    // Pressed while a waiting step is being applied: the stop follows it
    // instead of a wait that nothing would end.
    Engine w(tabbed({"1\t100\t0\t5\t0"}));
    // pressRange() is the first call that runs the hook, so exit() arrives before the function
    // button is pressed.
    w.gen.duringTransfer = [&w] { w.seq.exit(); };
    w.seq.run();
    w.clock.advanceTo(50);
    EXPECT_FALSE(w.view.nextVisible);
    EXPECT_TRUE(w.timer1->enabled());
    w.clock.advanceTo(100);
    EXPECT_FALSE(w.seq.active());
    EXPECT_TRUE(w.gen.off);
}

TEST(WaveSequenceEngine, StopWhileNextStepWaitsTurnsTheOutputOff)
{
    Engine e(tabbed({"1\t100\t0\t5\t0"}));
    e.seq.run();
    e.clock.advanceTo(50);
    ASSERT_TRUE(e.view.nextVisible);
    ASSERT_FALSE(e.gen.off);
    // Unlike exit(), stop() acts at once. The step timer is off during the wait, so there is no
    // tick that could do the work later.
    e.seq.stop();
    EXPECT_TRUE(e.gen.off);
    EXPECT_FALSE(e.seq.active());
    EXPECT_FALSE(e.view.nextVisible);
    EXPECT_TRUE(e.view.runOpen);

    // An idle window's stop leaves the generator alone.
    const auto before = e.gen.log.size();
    e.seq.stop();
    EXPECT_EQ(e.gen.log.size(), before);
}

TEST(WaveSequenceEngine, SerialLinesPlayAsTheyComeAndTheListWaitsWhenItRunsOut)
{
    Engine e(QStringList{});
    e.seq.serialMode = true;
    // In serial mode run() starts by clearing the list, which leaves the single empty line checked
    // next.
    e.seq.run();
    EXPECT_EQ(e.view.lines, QStringList{QString()});
    e.clock.advance(50); // nothing received: the output goes off, the list waits
    EXPECT_TRUE(e.seq.active());
    EXPECT_FALSE(e.view.runOpen);

    e.seq.receive("1\t2\r");                       // too short: dropped
    e.seq.receive("1\t100\t0\t5\t3\r\n");          // one line, 50 ms later played
    e.seq.receive("2\t200\t0\t5\t0\n3\t300\t0\t5\t0\r"); // two in one write, LF-only
    EXPECT_EQ(e.view.lines, tabbed({"1\t100\t0\t5\t3", "2\t200\t0\t5\t0", "3\t300\t0\t5\t0"}));
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("100"));
    e.clock.advance(3000);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("200"));
    EXPECT_FALSE(e.view.nextVisible); // never in serial mode
    // Time 0: the next received line restarts it; here one already waits,
    // but the engine only moves on when a line arrives.
    e.clock.advance(10000);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("200"));
    // The new line goes behind those still waiting, and its arrival only restarts the timer. So
    // 300 plays now, and 400 has to wait for the next arrival because 300 has time 0 as well.
    e.seq.receive("1\t400\t0\t5\t1\r");
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("300"));
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("300")); // time 0 again
    e.seq.receive("1\t500\t0\t5\t1\r");
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("400"));
    // The 400 line has a time of 1, so 500 follows after a second without anything being received.
    e.clock.advance(1000);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("500"));
    e.clock.advance(1000); // ran out: cleared, output off, still waiting
    EXPECT_EQ(e.view.lines, QStringList{QString()});
    EXPECT_EQ(e.view.labels, e.zeros());
    EXPECT_TRUE(e.gen.off);
    EXPECT_TRUE(e.seq.active());
    e.seq.receive("1\t600\t0\t5\t1\r");
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("600"));
    // Clearing the list also takes the index back to the start; otherwise the 600 line, now first,
    // would be passed over.
    EXPECT_EQ(e.seq.SeqLineIndex, 1);
}

TEST(WaveSequenceEngine, ALineArrivingMidStepPlaysAfterIt)
{
    Engine e(QStringList{});
    e.seq.serialMode = true;
    e.seq.run();
    e.clock.advance(50);
    int depth = 0, deepest = 0;
    e.gen.duringTransfer = [&] {
        // Reception runs while the generator waits for its transfer.
        e.seq.receive("2\t200\t0\t5\t0\r");
        ++depth;
        deepest = std::max(deepest, depth);
        // 200 ms is longer than the 50 ms delay of a received line, so a tick could fall due while
        // the first step is still being applied. It must not start a second step inside the first.
        e.clock.advance(200); // time passes inside the step
        --depth;
    };
    e.seq.receive("1\t100\t0\t5\t0\r");
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("100"));
    EXPECT_EQ(e.gen.log.filter(QStringLiteral("range")).size(), 1); // not re-entered
    // The step has time 0 and would normally leave the timer off. The line received meanwhile
    // keeps it running, or that line would wait for yet another one.
    EXPECT_TRUE(e.timer1->enabled());
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("200"));
    // A value of 0 would mean that the hook never ran and the test proved nothing.
    EXPECT_EQ(deepest, 1);
}

TEST(WaveSequenceEngine, NextStepInsideAStepIsDropped)
{
    Engine e(tabbed({"1\t100\t0\t5\t0", "1\t200\t0\t5\t0", "1\t300\t0\t5\t0"}));
    e.seq.run();
    e.clock.advanceTo(50);
    // Set only after the first step has played, so the extra press lands inside the second one.
    e.gen.duringTransfer = [&e] { e.seq.nextStep(); };
    e.seq.nextStep();
    e.clock.advance(50);
    EXPECT_EQ(e.view.labels[1], QStringLiteral("200"));
    e.clock.advance(5000);
    // A press kept for later would have brought up the 300 line within these five seconds.
    EXPECT_EQ(e.view.labels[1], QStringLiteral("200")); // still waiting
    EXPECT_TRUE(e.view.nextVisible);
}

TEST(WaveSequenceEngine, DamagedListsEndWithTheOutputOff)
{
    // The default list as saved, cut at every byte and with bytes flipped:
    // every run ends (pressing "Next Step" where it waits), the output off.
    const QByteArray saved = wavelist::joinForSave(wavelist::defaultList());
    std::vector<QByteArray> damaged;
    for (qsizetype cut = 0; cut <= saved.size(); ++cut)
        damaged.push_back(saved.left(cut));
    for (qsizetype i = 0; i < saved.size(); ++i)
        for (char mask : {'\x01', '\x10', '\x80'}) {
            QByteArray b = saved;
            b[i] = char(b[i] ^ mask);
            damaged.push_back(b);
        }
    for (const QByteArray &bytes : damaged) {
        // Latin-1 maps every byte to one character, so flipped high bits survive. Damage to a CR
        // LF joins two lines into one.
        Engine e(QString::fromLatin1(bytes).split(QStringLiteral("\r\n")));
        e.seq.run();
        int ticks = 0;
        // The limit of 50 ticks turns a list that never ends into a failed assertion instead of a
        // hanging test.
        for (; e.seq.active() && ticks < 50; ++ticks) {
            // An unarmed timer means that a step with time 0 is waiting. nextStep() arms it, which
            // due() below relies on.
            if (!e.timer1->armed())
                e.seq.nextStep();
            e.clock.advanceTo(e.timer1->due());
        }
        ASSERT_FALSE(e.seq.active()) << bytes.toStdString();
        EXPECT_TRUE(e.gen.off) << bytes.toStdString();
        EXPECT_EQ(e.view.labels, e.zeros()) << bytes.toStdString();
    }
}
