// Remote commands while the recorder has the screen and the hardware: one
// instrument acquires at a time, and the scope comes back sampling with what
// it shows.

#include "instruments/support/programrig.h"

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "remote/tformx1.h"
#include "scope/timebase.h"
#include "sharedmem/sharedblock.h"
#include "instruments/support/testkeys.h"

#include <QCoreApplication>
#include <QSlider>

#include <set>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program's windows with the command block polled by the remote window
// and every scope acquisition published.
struct RemoteRecorderRig
{
    RemoteRecorderRig()
        : box("/rmrec_" + std::to_string(::getpid()) + "_" + std::to_string(++counter), remote::kRemoteBlockSize)
        , dso("/rmdso_" + std::to_string(::getpid()) + "_" + std::to_string(counter), remote::kDsoBlockSize)
    {
        EXPECT_TRUE(box.open());
        EXPECT_TRUE(dso.open());
        r.scope.entries.SaveShareData = [this] {
            ++r.scope.published;
            remote::publishShareData(r.scope.g, dso);
        };
        remoteWindow = std::make_unique<TFormx1>(*r.scope.form, box);
        remoteWindow->FormCreate();
        r.scope.form->show();
    }
    ~RemoteRecorderRig() { remoteWindow->FormCloseQuery(); }

    // One command, taken at the next poll and acted on.
    void send(int32_t command, int32_t argument)
    {
        box.setSlot(1, argument);
        box.setSlot(0, command);
        remoteWindow->Timer1.fire();
        QCoreApplication::processEvents();
        EXPECT_EQ(box.slot(0), 0) << command;
    }
    void toRecorder(bool recording)
    {
        r.scope.form->SpeedButton27Click();
        ASSERT_TRUE(r.rec().isVisible());
        if (recording) {
            r.press(r.rec().SpeedButtonRun);
            for (int i = 0; i < 40; ++i)
                r.rec().FastTimer1Timer();
            ASSERT_TRUE(r.rec().recording());
        }
    }

    static inline int counter = 0;
    testsupport::ProgramRig program;
    testsupport::RecorderRig &r = program.r;
    platform::SharedBlock box;
    platform::SharedBlock dso;
    std::unique_ptr<TFormx1> remoteWindow;
};

// The ways out of the recorder. The recorder's close box ends the program
// once its questions are answered: the quit cases hold an unsaved sweep, so
// that there is one to cancel.
enum class HandBack { Oscilloscope, SpectrumAnalyzer, RemoteShowScope, CancelledQuitThenOscilloscope, Quit };

bool quits(HandBack way)
{
    return way == HandBack::CancelledQuitThenOscilloscope || way == HandBack::Quit;
}

// Leaves the recorder the way given; the scope then holds the hardware (or
// the program has ended).
void leave(RemoteRecorderRig &t, HandBack way)
{
    testsupport::ScriptedDialogs &dialogs = t.r.scope.dialogs;
    switch (way) {
    case HandBack::Oscilloscope: t.r.press(t.r.rec().SpeedButton5); break;
    case HandBack::SpectrumAnalyzer: t.r.press(t.r.rec().SpeedButton7); break;
    case HandBack::RemoteShowScope: t.send(remote::rcShowScope, 1); break;
    case HandBack::CancelledQuitThenOscilloscope: {
        // Cancel keeps the recorder as it was: still showing, still holding
        // the hardware, its recording going on.
        const bool recording = t.r.rec().recording();
        const uint8_t timeCode = t.r.scope.g.TimeCode;
        dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::Cancel};
        t.r.rec().close();
        EXPECT_EQ(dialogs.yesNoCancels.size(), 1);
        EXPECT_TRUE(t.r.rec().isVisible());
        EXPECT_FALSE(t.r.scope.form->isVisible());
        EXPECT_FALSE(t.r.scope.form->isClosed());
        EXPECT_EQ(t.r.rec().recording(), recording);
        EXPECT_EQ(t.r.scope.g.TimeCode, timeCode);
        t.r.press(t.r.rec().SpeedButton5);
        break;
    }
    case HandBack::Quit: {
        // The record's question comes first when there is one.
        const qsizetype questions = t.r.rec().recordUnsaved() ? 2 : 1;
        dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No, ScopeDialogs::Answer::No};
        t.r.rec().close();
        EXPECT_EQ(dialogs.yesNoCancels.size(), questions);
        EXPECT_TRUE(t.r.scope.form->isClosed());
        break;
    }
    }
}

// The rows of a channel's zero mark on the scope's screen: what drawing it
// once more (it is drawn XOR) takes off the picture in its columns. Drawn
// back afterwards.
std::set<int> zeroMarkRows(TForm1 &scope, int channel)
{
    ScopeDisplay &d = scope.display();
    const QImage on = d.image();
    channel == 1 ? d.y1_viiva() : d.y2_viiva();
    const QImage off = d.image();
    channel == 1 ? d.y1_viiva() : d.y2_viiva();
    std::set<int> rows;
    for (int y = 0; y < on.height(); ++y)
        for (int x = d.ScreenLeft - 9; x <= d.ScreenLeft - 2; ++x)
            if (on.pixel(x, y) != off.pixel(x, y))
                rows.insert(y);
    return rows;
}

// Where the scope's own bar puts the mark at the bar's value.
std::set<int> zeroMarkRowsByTheScopesBar(TForm1 &scope, int channel)
{
    QSlider *bar = channel == 1 ? scope.TrackBar1 : scope.TrackBar2;
    const int value = bar->value();
    bar->setValue(value == 0 ? 1 : 0);
    bar->setValue(value);
    return zeroMarkRows(scope, channel);
}

struct HandBackCase
{
    bool recording;
    HandBack way;
    const char *what;
};

TEST(RemoteRecorder, SettingsSentWhileTheRecorderHoldsTheHardwareAreWhatTheScopeSamplesWithWhenItComesBack)
{
    const HandBackCase cases[] = {
        {false, HandBack::Oscilloscope, "idle, Oscilloscope"},
        {true, HandBack::Oscilloscope, "recording, Oscilloscope"},
        {true, HandBack::RemoteShowScope, "recording, remote show-scope"},
        {false, HandBack::SpectrumAnalyzer, "idle, Spectrum Analyzer"},
        {true, HandBack::SpectrumAnalyzer, "recording, Spectrum Analyzer"},
        {false, HandBack::CancelledQuitThenOscilloscope, "idle, close box, Cancel, Oscilloscope"},
        {true, HandBack::CancelledQuitThenOscilloscope, "recording, close box, Cancel, Oscilloscope"},
        {false, HandBack::Quit, "idle, close box, No"},
        {true, HandBack::Quit, "recording, close box, No"},
    };
    for (const HandBackCase &k : cases) {
        SCOPED_TRACE(k.what);
        RemoteRecorderRig t;
        auto &g = t.r.scope.g;
        TForm1 &scope = *t.r.scope.form;
        const int ms1 = timeBaseIndex("1ms"), ms20 = timeBaseIndex("20ms");
        if (quits(k.way)) {
            t.program.unsavedSweep();
            ASSERT_TRUE(t.program.bode.state.BodeUnsaved);
        }
        scope.timeBaseClick(ms1, writerOf(Owner::User));
        t.send(remote::rcSingle, 1);
        ASSERT_EQ(t.dso.slot(remote::kSlotRate2), 125000);
        const bool triggerOn = g.TrigOff == 0;
        t.toRecorder(k.recording);
        const uint8_t timeCode = g.TimeCode, trigOff = g.TrigOff, att1 = g.AttCh1;
        const Coupling coupling1 = g.CouplingCh1;
        const int recorderBar = t.r.rec().TrackBar1->value();
        const int32_t posOffs1 = g.PosOffsCh1;

        t.send(remote::rcTimeDiv, 2);      // 20ms
        t.send(remote::rcCh1VoltsDiv, 3);  // 0.5V
        t.send(remote::rcCh1Coupling, 0);  // AC
        t.send(remote::rcTrigger, triggerOn ? 0 : 1);
        t.send(remote::rcCh1Position, 40);
        // The recorder's settings stay as they were: a record holds what
        // was measured, as it was measured.
        EXPECT_EQ(g.TimeCode, timeCode);
        EXPECT_EQ(g.TrigOff, trigOff);
        EXPECT_EQ(g.AttCh1, att1);
        EXPECT_EQ(g.CouplingCh1->AC, coupling1.AC);
        EXPECT_EQ(g.CouplingCh1->NotGnd, coupling1.NotGnd);
        EXPECT_EQ(t.r.rec().recording(), k.recording);
        EXPECT_EQ(t.r.rec().TrackBar1->value(), recorderBar);
        EXPECT_EQ(g.PosOffsCh1, posOffs1);
        EXPECT_EQ(scope.TrackBar1->value(), 40);
        // The scope shows them.
        EXPECT_TRUE(scope.TimeDivButtons[ms20]->isDown());
        EXPECT_TRUE(scope.VoltsCh1[4]->isDown());
        EXPECT_TRUE(scope.SpeedButton_ac1->isDown());
        EXPECT_TRUE((triggerOn ? scope.SpeedButton8 : scope.SpeedButton7)->isDown());

        leave(t, k.way);
        ASSERT_FALSE(t.r.rec().isVisible());
        ASSERT_EQ(scope.isVisible(), k.way != HandBack::Quit);
        EXPECT_FALSE(t.r.rec().recording());
        if (k.way == HandBack::SpectrumAnalyzer) {
            ASSERT_TRUE(g.SpectrumMode);
            // The range paired with 20ms was shown before the switch; the
            // spectrum keeps its own.
            int range = -1;
            for (int i = 0; i < int(scope.RangeButtons.size()); ++i)
                if (scope.RangeButtons[i] && scope.RangeButtons[i]->isDown())
                    range = i;
            ASSERT_GE(range, 0);
            EXPECT_EQ(g.TimeCode, kTimeBaseRows[range].timeCode);
        } else {
            EXPECT_TRUE(scope.TimeDivButtons[ms20]->isDown());
            EXPECT_EQ(g.TimeCode, kTimeBaseRows[ms20].timeCode);
            EXPECT_EQ(scope.state().TimeDivText, QStringLiteral("20ms"));
        }
        EXPECT_EQ(g.AttCh1, 13);
        EXPECT_EQ(g.CouplingCh1->AC, 1);
        EXPECT_EQ(g.TrigOff, triggerOn ? 64 : 0);
        EXPECT_EQ(scope.TrackBar1->value(), 40);
        EXPECT_EQ(g.PositionCh1, 40);
        if (k.way == HandBack::Quit)
            continue;

        // A Single publishes the rate the scope shows.
        if (k.way != HandBack::SpectrumAnalyzer) {
            const int before = t.r.scope.published;
            t.send(remote::rcSingle, 1);
            EXPECT_EQ(t.r.scope.published, before + 1);
            EXPECT_EQ(t.dso.slot(remote::kSlotRate2), 6250);
            EXPECT_EQ(t.dso.slot(remote::kSlotScale1), 4000);
        }
    }
}

// Run and Single sent while the recorder holds the hardware start nothing
// then: they say how the scope comes back. Without them it comes back as it
// was when the recorder took the screen (running or stopped), on every way
// back, after a recording as after none.
TEST(RemoteRecorder, RunAndSingleSentWhileTheRecorderHoldsTheHardwareSayHowTheScopeComesBack)
{
    enum class Said { Nothing, Run, RunOff, Single };
    enum class Then { Stopped, Running, OneSingle };
    struct Case
    {
        bool scopeRan;
        Said said;
        Then then;
    };
    const Case cases[] = {
        {false, Said::Nothing, Then::Stopped}, {true, Said::Nothing, Then::Running},
        {false, Said::Run, Then::Running},     {true, Said::RunOff, Then::Stopped},
        {false, Said::Single, Then::OneSingle}, {true, Said::Single, Then::OneSingle},
    };
    const char *const saidNames[] = {"nothing", "4,1", "4,0", "5,1"};
    for (const Case &k : cases)
        for (const bool recording : {false, true})
            for (const HandBack way : {HandBack::Oscilloscope, HandBack::SpectrumAnalyzer, HandBack::RemoteShowScope}) {
                SCOPED_TRACE(std::string(k.scopeRan ? "scope ran, " : "scope stopped, ") + "remote said " +
                             saidNames[int(k.said)] + (recording ? ", recording" : ", idle") + ", way " +
                             std::to_string(int(way)));
                RemoteRecorderRig t;
                TForm1 &scope = *t.r.scope.form;
                // The recorder takes the screen from within the scope's Run,
                // as a click does while it runs.
                if (k.scopeRan) {
                    t.r.scope.onPump = [&] {
                        if (!t.r.rec().isVisible())
                            t.toRecorder(recording);
                        else if (scope.SpeedButtonRun->isDown()) {
                            scope.SpeedButtonRun->setDown(false);
                            scope.SpeedButtonRunClick();
                        }
                    };
                    scope.SpeedButtonRun->setDown(true);
                    scope.SpeedButtonRunClick();
                    t.r.scope.onPump = nullptr;
                } else {
                    t.toRecorder(recording);
                }
                ASSERT_TRUE(t.r.rec().isVisible());
                ASSERT_FALSE(scope.runActive());

                // Nothing starts while the recorder holds the hardware.
                t.r.scope.onPump = [&] {
                    ADD_FAILURE() << "the scope acquired under the recorder";
                    scope.SpeedButtonRun->setDown(false);
                    scope.SpeedButtonRunClick();
                };
                const int published = t.r.scope.published;
                const int index = t.r.rec().store().sampleIndex;
                switch (k.said) {
                case Said::Nothing: break;
                case Said::Run: t.send(remote::rcRun, 1); break;
                case Said::RunOff: t.send(remote::rcRun, 0); break;
                case Said::Single: t.send(remote::rcSingle, 1); break;
                }
                EXPECT_EQ(t.r.scope.published, published);
                EXPECT_EQ(t.r.rec().recording(), recording);
                EXPECT_EQ(t.r.rec().store().sampleIndex, index);
                EXPECT_FALSE(scope.isVisible());

                // Back: the scope's Run or Single, if any, starts once the
                // way back is done; the test ends a Run after three passes.
                bool ran = false;
                t.r.scope.onPump = [&] {
                    ASSERT_FALSE(t.r.rec().isVisible());
                    if (scope.SpeedButtonRun->isDown()) {
                        ran = true;
                        if (t.r.scope.published >= published + 3) {
                            scope.SpeedButtonRun->setDown(false);
                            scope.SpeedButtonRunClick();
                        }
                    }
                };
                leave(t, way);
                QCoreApplication::processEvents();
                t.r.scope.onPump = nullptr;
                ASSERT_TRUE(scope.isVisible());
                EXPECT_EQ(ran, k.then == Then::Running);
                switch (k.then) {
                case Then::Stopped: EXPECT_EQ(t.r.scope.published, published); break;
                case Then::Running: EXPECT_GE(t.r.scope.published, published + 3); break;
                case Then::OneSingle: EXPECT_EQ(t.r.scope.published, published + 1); break;
                }
                EXPECT_FALSE(scope.runActive());
                // Once: a later visit without a command finds the scope
                // stopped and leaves it so.
                if (k.then != Then::Running) {
                    t.toRecorder(false);
                    leave(t, HandBack::Oscilloscope);
                    QCoreApplication::processEvents();
                    EXPECT_EQ(t.r.scope.published, published + (k.then == Then::OneSingle ? 1 : 0));
                }
            }
}

// The Bode plotter that the recorder hid comes back with the scope; one that
// was not shown stays away.
TEST(RemoteRecorder, TheBodePlotterComesBackWithTheScope)
{
    for (const bool shown : {false, true})
        for (const HandBack way : {HandBack::Oscilloscope, HandBack::SpectrumAnalyzer, HandBack::RemoteShowScope}) {
            SCOPED_TRACE(std::string(shown ? "shown" : "not shown") + ", way " + std::to_string(int(way)));
            RemoteRecorderRig t;
            if (shown) {
                t.r.scope.entries.showBode();
                ASSERT_TRUE(t.program.bode.window.isVisible());
            }
            t.toRecorder(true);
            EXPECT_FALSE(t.program.bode.window.isVisible());
            leave(t, way);
            QCoreApplication::processEvents();
            EXPECT_EQ(t.program.bode.window.isVisible(), shown);
        }
}

TEST(RemoteRecorder, ShowScopeWhileRecordingHandsTheHardwareBackAndKeepsTheRecord)
{
    RemoteRecorderRig t;
    testsupport::RecorderRig &r = t.r;
    t.toRecorder(true);
    const auto ch1 = r.rec().store().ch1;
    const int taken = r.rec().store().sampleIndex;

    t.send(remote::rcShowScope, 1);
    EXPECT_FALSE(r.rec().recording());
    EXPECT_FALSE(r.rec().isVisible());
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_FALSE(r.scope.form->isClosed());
    EXPECT_TRUE(r.rec().store().ch1 == ch1);
    EXPECT_EQ(r.rec().store().sampleIndex, taken);

    // With the scope up, the command does what it always did.
    t.send(remote::rcShowScope, 0);
    EXPECT_FALSE(r.scope.form->isVisible());
    EXPECT_FALSE(r.rec().isVisible());
    t.send(remote::rcShowScope, 1);
    EXPECT_TRUE(r.scope.form->isVisible());
    EXPECT_FALSE(r.rec().isVisible());
}

// The positions moved in the recorder, by the remote or by its own bars,
// reach the scope's zero marks on every way back: each mark stands where the
// scope's own bar would put it.
TEST(RemoteRecorder, ZeroMarksStandWhereThePositionsMovedInTheRecorderPutThem)
{
    enum class Move { Remote, RecorderBar };
    const HandBack ways[] = {HandBack::Oscilloscope, HandBack::RemoteShowScope,
                             HandBack::CancelledQuitThenOscilloscope};
    for (const Move move : {Move::Remote, Move::RecorderBar})
        for (const HandBack way : ways) {
            SCOPED_TRACE(std::string(move == Move::Remote ? "remote" : "recorder's bar") + ", way " +
                         std::to_string(int(way)));
            RemoteRecorderRig t;
            TForm1 &scope = *t.r.scope.form;
            if (quits(way))
                t.program.unsavedSweep();
            const std::set<int> before = zeroMarkRows(scope, 1);
            ASSERT_FALSE(before.empty());
            t.toRecorder(false);
            if (move == Move::Remote) {
                t.send(remote::rcCh1Position, -60);
                t.send(remote::rcCh2Position, 30);
            } else {
                t.r.rec().TrackBar1->setValue(-60);
                t.r.rec().TrackBar2->setValue(30);
            }
            ASSERT_EQ(scope.TrackBar1->value(), -60);
            leave(t, way);
            ASSERT_TRUE(scope.isVisible());
            EXPECT_EQ(t.r.scope.g.PositionCh1, -60);
            EXPECT_EQ(t.r.scope.g.PositionCh2, 30);
            const std::set<int> one = zeroMarkRows(scope, 1), two = zeroMarkRows(scope, 2);
            EXPECT_NE(one, before);
            EXPECT_EQ(one, zeroMarkRowsByTheScopesBar(scope, 1));
            EXPECT_EQ(two, zeroMarkRowsByTheScopesBar(scope, 2));
        }
}

} // namespace

namespace {

// One recording of `ticks` timer ticks, Run to Stop.
void recordFor(RemoteRecorderRig &t, int ticks)
{
    t.r.press(t.r.rec().SpeedButtonRun);
    ASSERT_TRUE(t.r.rec().recording());
    for (int i = 0; i < ticks; ++i)
        t.r.rec().FastTimer1Timer();
    t.r.press(t.r.rec().SpeedButtonRun);
    ASSERT_FALSE(t.r.rec().recording());
}

} // namespace

// Positions sent during a recording wait for the hand-back; the recordings
// that come between start with the recorder's own positions and leave the
// waiting ones as they were sent.
TEST(RemoteRecorder, APositionWaitingForTheHandBackOutlastsTheRecordingsBetween)
{
    struct Sent
    {
        int during; // the recording it is sent in
        int32_t command, value;
    };
    struct Case
    {
        int recordings;
        std::vector<Sent> sent;
        int ch1, ch2; // the positions after the hand-back
        const char *what;
    };
    const Case cases[] = {
        {2, {{0, remote::rcCh1Position, 40}}, 40, 0, "6,40, then one more recording"},
        {4, {{0, remote::rcCh1Position, -40}, {2, remote::rcCh2Position, 40}}, -40, 40, "6,-40 and 7,40, four recordings"},
        {3, {{0, remote::rcCh1Position, 40}, {1, remote::rcCh1Position, -25}}, -25, 0, "CH1 twice: the later holds"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RemoteRecorderRig t;
        TForm1 &scope = *t.r.scope.form;
        scope.TrackBar1->setValue(0);
        scope.TrackBar2->setValue(0);
        t.toRecorder(false);
        const int recorderBar = t.r.rec().TrackBar1->value();
        for (int n = 0; n < k.recordings; ++n) {
            t.r.press(t.r.rec().SpeedButtonRun);
            ASSERT_TRUE(t.r.rec().recording());
            for (int i = 0; i < 300; ++i) {
                if (i == 20)
                    for (const Sent &s : k.sent)
                        if (s.during == n)
                            t.send(s.command, s.value);
                t.r.rec().FastTimer1Timer();
            }
            t.r.press(t.r.rec().SpeedButtonRun);
            ASSERT_FALSE(t.r.rec().recording());
            // The recorder records with its own position throughout.
            EXPECT_EQ(t.r.rec().TrackBar1->value(), recorderBar);
        }
        leave(t, HandBack::Oscilloscope);
        ASSERT_TRUE(scope.isVisible());
        EXPECT_EQ(t.r.scope.g.PositionCh1, k.ch1);
        EXPECT_EQ(t.r.scope.g.PositionCh2, k.ch2);
        EXPECT_EQ(scope.TrackBar1->value(), k.ch1);
        EXPECT_EQ(scope.TrackBar2->value(), k.ch2);
    }
}

// A setting sent while the recorder has the screen is applied at the
// hand-back, whichever way the recorder is left, after a recording that
// came between.
TEST(RemoteRecorder, AWaitingSettingIsAppliedOnEveryWayOutOfTheRecorder)
{
    enum class Way { Oscilloscope, Spectrum, RemoteShowScope, CloseBox, Exit, ExitToMenu, GeneratorThenOscilloscope };
    const std::pair<Way, const char *> ways[] = {
        {Way::Oscilloscope, "Oscilloscope"},
        {Way::Spectrum, "Spectrum Analyzer"},
        {Way::RemoteShowScope, "remote show-scope"},
        {Way::CloseBox, "close box"},
        {Way::Exit, "Exit"},
        {Way::ExitToMenu, "Exit to Menu"},
        {Way::GeneratorThenOscilloscope, "Function Generator, then Oscilloscope"},
    };
    for (const auto &[way, what] : ways) {
        SCOPED_TRACE(what);
        RemoteRecorderRig t;
        TForm1 &scope = *t.r.scope.form;
        TForm1_rec &rec = t.r.rec();
        scope.TrackBar1->setValue(0);
        t.toRecorder(true);
        t.send(remote::rcCh1Position, 40);
        t.send(remote::rcCh1VoltsDiv, 3); // 0.5V
        rec.FastTimer1Timer();
        t.r.press(rec.SpeedButtonRun); // stop
        recordFor(t, 100);
        testsupport::ScriptedDialogs &dialogs = t.r.scope.dialogs;
        dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No, ScopeDialogs::Answer::No};
        switch (way) {
        case Way::Oscilloscope: t.r.press(rec.SpeedButton5); break;
        case Way::Spectrum: t.r.press(rec.SpeedButton7); break;
        case Way::RemoteShowScope: t.send(remote::rcShowScope, 1); break;
        case Way::CloseBox: rec.close(); break;
        case Way::Exit: rec.ExitClick(); break;
        case Way::ExitToMenu: rec.ExittoMenu1Click(); break;
        case Way::GeneratorThenOscilloscope:
            rec.SpeedButton3Click();
            t.r.press(rec.SpeedButton5);
            break;
        }
        EXPECT_FALSE(rec.isVisible());
        EXPECT_EQ(t.r.scope.g.PositionCh1, 40);
        EXPECT_EQ(scope.TrackBar1->value(), 40);
        EXPECT_EQ(t.r.scope.g.AttCh1, 13);
    }
}
