// A run lent the instruments gives them back as it found them, however it
// ends: the scope's mode, time base, volts/div, positions, coupling, trigger
// and Run, the generator's range, function, frequency, amplitude, offset and
// on/off. The program's windows as the program makes them, in demo mode.

#include "instruments/support/testkeys.h"
#include "instruments/support/acquisitiontext.h"
#include "instruments/support/appwindowsrig.h"
#include "scope/speedbutton.h"
#include "scope/timebase.h"

#include "bode/tbode_plot.h"
#include "common/ownership.h"
#include "generator/genstate.h"
#include "recorder/recorderwindows.h"
#include "recorder/tform1_rec.h"
#include "remote/tformx1.h"

#include <QCoreApplication>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

using testsupport::AppRig;

// What the user set before the run: the scope at 2 ms/div, running, or
// the spectrum analyser, stopped; the generator at 100 Hz on its 1k range
// playing a square, or off.
struct UserSettings
{
    bool running;
    bool spectrum;
    bool generatorOn;
};

void userSetUp(AppRig &rig, const UserSettings &u)
{
    TForm1 &s = rig.scope();
    s.pressTimeDiv(QStringLiteral("2ms"), writerOf(Owner::User));
    s.pressVoltsDiv(1, QStringLiteral("0.5V"), writerOf(Owner::User));
    s.pressVoltsDiv(2, QStringLiteral("15mV"), writerOf(Owner::User));
    s.TrackBar1->setValue(30);
    s.TrackBar2->setValue(-20);
    s.SpeedButton_dc1->setDown(true);
    s.couplingClick(1, TForm1::CouplingKind::DC, writerOf(Owner::User));
    s.SpeedButton__ac2->setDown(true);
    s.couplingClick(2, TForm1::CouplingKind::AC, writerOf(Owner::User));
    s.SpeedButton7->setDown(true);
    s.runAs(s.SpeedButton7, writerOf(Owner::User)); // trigger on
    s.SpeedButton4->setDown(true);
    s.runAs(s.SpeedButton4, writerOf(Owner::User)); // CH2
    s.SpeedButton6->setDown(true);
    s.runAs(s.SpeedButton6, writerOf(Owner::User)); // falling
    s.TrackBar3->setValue(150);
    if (u.spectrum) {
        s.SpectrumButton->setDown(true);
        s.spectrumModeClick(writerOf(Owner::User));
    }
    TForm1_fgen &gen = rig.gen();
    gen.rangeClick(3); // 1k
    gen.SpeedButton11->setDown(true);
    gen.SpeedButton11Click(); // square
    gen.set_fg(100, 1.0, 3.0);
    gen.applyWhole();
    if (!u.generatorOn) {
        gen.SpeedButton11->setDown(false);
        gen.SpeedButton11Click();
    }
}

QString settingsText(AppRig &rig)
{
    const InstrumentGlobals &g = rig.g;
    const GeneratorState &gs = *g.Generator;
    TForm1_fgen &gen = rig.gen();
    return testsupport::acquisitionText(g) +
           QStringLiteral(", %1 mode, %2, CH1 %3 | generator range %4, function %5 (%6%7%8), %9 Hz, %10 Vpp, "
                          "offset %11, output %12")
               .arg(g.SpectrumMode ? QStringLiteral("spectrum") : QStringLiteral("scope"))
               .arg(rig.scope().state().TimeDivText)
               .arg(g.Ch1On ? QStringLiteral("shown") : QStringLiteral("off"))
               .arg(gs.GenRangeIndex)
               .arg(gs.GenFunctionType)
               .arg(gen.SpeedButton10->isDown())
               .arg(gen.SpeedButton11->isDown())
               .arg(gen.SpeedButton12->isDown())
               .arg(gs.GenFrequency)
               .arg(gs.GenAmplitude)
               .arg(gs.GenOffsetByte)
               .arg(gs.GenOutputOff ? QStringLiteral("off") : QStringLiteral("on"));
}

enum class Lent { Sweep, Recorder };
enum class End { Own, Stop, WindowClosed, TakenOver };

struct Case
{
    Lent run;
    End end;
    UserSettings user;
    const char *what;
};

TForm1_rec &recorder(AppRig &rig)
{
    return rig.windows->recorderWindows->recorder;
}

void sendRemote(AppRig &rig, int32_t command, int32_t argument)
{
    rig.box.setSlot(1, argument);
    rig.box.setSlot(0, command);
    rig.windows->remoteWindow.Timer1.fire();
    QCoreApplication::processEvents();
}

// The recorder's way back to the scope in the mode the user left it in.
void backFromRecorder(AppRig &rig, const UserSettings &u)
{
    TForm1_rec &rec = recorder(rig);
    u.spectrum ? rec.SpeedButton7Click() : rec.SpeedButton5Click();
}

// The sweep, with its end at the third point; with the recorder taking
// over, the recorder is left again for the scope.
void sweep(AppRig &rig, const Case &k)
{
    std::function<void()> act;
    switch (k.end) {
    case End::Own: break;
    case End::Stop:
        act = [&] {
            rig.bode().SpeedButton2->setDown(true);
            rig.bode().SpeedButton2Click();
        };
        break;
    case End::WindowClosed: act = [&] { rig.bode().close(); }; break;
    case End::TakenOver: act = [&] { rig.scope().SpeedButton27Click(); }; break;
    }
    const auto outer = std::exchange(rig.onPump, nullptr);
    if (act)
        rig.atThirdPoint(act);
    rig.bode().SpeedButton1Click();
    rig.onPump = outer;
    EXPECT_FALSE(rig.bodeState().BodeRunning);
    if (k.end == End::TakenOver) {
        EXPECT_TRUE(recorder(rig).isVisible());
        backFromRecorder(rig, k.user);
    }
}

// The recorder opened; a recording stops the scope's Run.
void openRecorder(AppRig &rig, const Case &k)
{
    rig.scope().SpeedButton27Click();
    TForm1_rec &rec = recorder(rig);
    ASSERT_TRUE(rec.isVisible());
    if (k.end == End::Own) {
        rec.SpeedButtonSingle->setDown(true);
        rec.SpeedButtonSingleClick();
    } else {
        rec.SpeedButtonRun->setDown(true);
        rec.SpeedButtonRunClick();
    }
}

// The rest of the recording and the recorder's end.
void endRecorder(AppRig &rig, const Case &k)
{
    TForm1_rec &rec = recorder(rig);
    for (int i = 0; i < 3000 && rec.recording(); ++i)
        rec.FastTimer1Timer();
    switch (k.end) {
    case End::Own:
        EXPECT_FALSE(rec.recording());
        backFromRecorder(rig, k.user);
        break;
    case End::Stop:
        rec.SpeedButtonRun->setDown(false);
        rec.SpeedButtonRunClick();
        backFromRecorder(rig, k.user);
        break;
    case End::WindowClosed:
        // The program ends: the record is not kept, the sweep's neither.
        rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No, ScopeDialogs::Answer::No};
        rec.close();
        EXPECT_TRUE(rig.scope().isClosed());
        break;
    case End::TakenOver: sendRemote(rig, remote::rcShowScope, 1); break;
    }
    EXPECT_FALSE(rec.isVisible());
}

} // namespace

TEST(RunReturn, EachRunGivesTheInstrumentsBackAsItFoundThemHoweverItEnds)
{
    const UserSettings running{true, false, true}, spectrum{false, true, false};
    const Case cases[] = {
        {Lent::Sweep, End::Own, running, "sweep, its own end, scope running"},
        {Lent::Sweep, End::Own, spectrum, "sweep, its own end, spectrum stopped, generator off"},
        {Lent::Sweep, End::Stop, running, "sweep, Stop, scope running"},
        {Lent::Sweep, End::Stop, spectrum, "sweep, Stop, spectrum"},
        {Lent::Sweep, End::WindowClosed, running, "sweep, plotter closed, scope running"},
        {Lent::Sweep, End::WindowClosed, spectrum, "sweep, plotter closed, spectrum"},
        {Lent::Sweep, End::TakenOver, running, "sweep, the recorder takes over, scope running"},
        {Lent::Sweep, End::TakenOver, spectrum, "sweep, the recorder takes over, spectrum"},
        {Lent::Recorder, End::Own, running, "recorder, a Single to its end, scope running"},
        {Lent::Recorder, End::Own, spectrum, "recorder, a Single to its end, spectrum"},
        {Lent::Recorder, End::Stop, running, "recorder, Stop, scope running"},
        {Lent::Recorder, End::WindowClosed, running, "recorder, its window closed"},
        {Lent::Recorder, End::TakenOver, running, "recorder, the remote shows the scope, scope running"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        AppRig rig;
        userSetUp(rig, k.user);
        const QString before = settingsText(rig);
        TForm1 &scope = rig.scope();
        bool ranAfter = false;
        int pass = 0;
        if (k.user.running) {
            // The user's Run, within which the run starts, as a click does.
            rig.onPump = [&] {
                if (pass++ > 0) {
                    // Back after the run: a Run loop that goes on or starts.
                    ranAfter = scope.SpeedButtonRun->isDown() && !rig.g.StopRun;
                    scope.SpeedButtonRun->setDown(false);
                    scope.SpeedButtonRunClick();
                    return;
                }
                if (k.run == Lent::Sweep)
                    sweep(rig, k);
                else
                    openRecorder(rig, k);
            };
            scope.SpeedButtonRun->setDown(true);
            scope.SpeedButtonRunClick();
            if (k.run == Lent::Recorder)
                endRecorder(rig, k);
            QCoreApplication::processEvents();
            rig.onPump = nullptr;
            if (k.end != End::WindowClosed || k.run == Lent::Sweep)
                EXPECT_TRUE(ranAfter) << "the scope ran before the run and does not after it";
        } else {
            if (k.run == Lent::Sweep) {
                sweep(rig, k);
            } else {
                openRecorder(rig, k);
                endRecorder(rig, k);
            }
            QCoreApplication::processEvents();
            EXPECT_FALSE(scope.runActive());
            EXPECT_FALSE(scope.SpeedButtonRun->isDown());
        }
        EXPECT_FALSE(rig.g.Owners.held(Ownership::Both));
        EXPECT_EQ(settingsText(rig).toStdString(), before.toStdString());
    }
}

// A remote setting sent while the sweep runs waits, and is applied over
// what the sweep gives back; the rest stays as the user had it.
TEST(RunReturn, ARemoteSettingThatWaitedForTheSweepIsAppliedOverWhatComesBack)
{
    AppRig rig;
    userSetUp(rig, {false, false, true});
    const QString before = settingsText(rig);
    rig.sweepWith([&] { sendRemote(rig, remote::rcCh1Position, -40); });
    EXPECT_EQ(rig.box.slot(0), remote::rcCh1Position) << "it waits in the mailbox";
    EXPECT_EQ(rig.scope().TrackBar1->value(), 30);
    rig.windows->remoteWindow.Timer1.fire();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.box.slot(0), 0);
    EXPECT_EQ(rig.g.PositionCh1, -40);
    QString expected = before;
    expected.replace(QStringLiteral("positions 30 "), QStringLiteral("positions -40 "));
    EXPECT_EQ(settingsText(rig).toStdString(), expected.toStdString());
}
