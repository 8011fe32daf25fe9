// The Bode plotter with the real oscilloscope window: an RC low-pass played
// by the instrument emulator, a sweep started inside a Run loop, and the
// generator window in demo mode.

#include "bode/bodestate.h"
#include "bode/bodewindows.h"
#include "bode/tbode_plot.h"
#include "generator/commform.h"
#include "generator/generatorwindows.h"
#include "instruments/scope/windowrig.h"
#include "instruments/support/bodefakes.h"
#include "instruments/support/captions.h"
#include "instruments/support/keyboardreach.h"
#include "scope/channels.h"
#include "scope/colordialog.h"
#include "scope/tform5.h"
#include "scope/tform_99.h"
#include "scope/speedbutton.h"
#include "testutil.h"

#include "controls/windowplace.h"
#include "controls/workarea.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <complex>
#include <numbers>

using namespace testsupport;

namespace {

// The generator's frequency in Hz: the sweep sends F, then F in kHz from
// 10 kHz on.
class HzGenerator : public FakeBodeGenerator
{
public:
    void setFrequency(double value) override
    {
        FakeBodeGenerator::setFrequency(value);
        if (!(std::fabs(value * 1000 - hz) <= 1e-9 * hz))
            hz = value;
    }
    double hz = 0;
};

struct RcRig : WindowRig
{
    RcRig()
        : WindowRig(true, hardwareIni())
        , window(s, g, dialogs)
        , scopeAdapter(*form, g)
    {
        emu.setTriggerDelay(2);
        start();
        dialogs.messages.clear();
        window.scope = &scopeAdapter;
        window.generator = &gen;
        window.FormCreate();
        entries.bodeRange = [this](const QString &c) { window.ch1RangeChanged(c); };
        entries.bodeRunning = [this] { return s.BodeRunning; };
        // CH2 the circuit's input, CH1 its output: an RC low-pass at 1 kHz.
        emu.setSignal([this](int channel, int address, int) {
            const double f = gen.hz;
            const std::complex<double> h = 1.0 / std::complex<double>(1.0, f / 1000.0);
            const double w = 2 * std::numbers::pi * f * emu.sampleSeconds(address);
            const double v = channel == 2 ? kPeak * std::sin(w) : kPeak * std::abs(h) * std::sin(w + std::arg(h));
            const uint8_t att = channel == 1 ? g.AttCh1 : g.AttCh2;
            const double perVolt = 32 * 1000.0 / kVoltsDivRows[voltsDivIndexByCode(att)].mvPerDiv;
            const long counts = std::lround(128 + v * perVolt);
            return static_cast<uint8_t>(255 - std::clamp<long>(counts, 0, 255));
        });
    }
    // dBV and phase of the memo line of a frequency text.
    std::pair<double, double> at(const QString &hz) const
    {
        for (const QString &line : window.memoLines()) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() >= 4 && f[0] == hz)
                return {f[2].toDouble(), f[3].toDouble()};
        }
        ADD_FAILURE() << hz.toStdString();
        return {0, 0};
    }

    static constexpr double kPeak = 4.0;
    BodeState s;
    TBode_plot window;
    ScopeAdapter scopeAdapter;
    HzGenerator gen;
};

} // namespace

TEST(BodeWindow, RcLowPassEndToEnd)
{
    RcRig rig;
    rig.form->SpeedButton1p5v1Click(); // 4 V peak fills most of the screen
    rig.s.BodePhasePlot = true;
    const int32_t timeValue = rig.g.TimeValue;
    const bool triggerOn = rig.form->SpeedButton7->isDown();
    rig.window.SpeedButton1Click();
    ASSERT_EQ(rig.window.memoLines().size(), 1 + 28);
    const auto [ref, refPhase] = rig.at(QStringLiteral("10.0"));
    const auto [corner, cornerPhase] = rig.at(QStringLiteral("1000"));
    const auto [decade, decadePhase] = rig.at(QStringLiteral("10000"));
    // At 10 Hz, on the slowest time bases, the circuit turns the phase by
    // only -atan(0.01).
    EXPECT_NEAR(refPhase, -std::atan(0.01) * 180 / std::numbers::pi, 0.75);
    EXPECT_NEAR(ref - corner, 3.0, 0.3);
    EXPECT_NEAR(cornerPhase, -45.0, 5.0);
    EXPECT_NEAR(ref - decade, 20.0, 1.0);
    EXPECT_LT(decadePhase, -80.0);
    // The sweep set the scope up for itself (50us at 10 kHz, trigger off)
    // and gave it back as it found it.
    EXPECT_EQ(rig.form->SpeedButton7->isDown(), triggerOn);
    EXPECT_EQ(rig.g.TimeValue, timeValue);
    EXPECT_TRUE(rig.g.AcqIdle);
}

// The scope ran when the sweep started: its Run loop, stopped by the
// sweep's first Single, goes on after the sweep, never two.
TEST(BodeWindow, SweepStartedInsideRunLeavesTheRunGoingOnAfterIt)
{
    RcRig rig;
    rig.window.rangeClick(0); // 1kHz
    rig.window.startClick(3); // 100Hz: ten points
    bool started = false, ranOn = false;
    int depthSeen = 0;
    rig.onPump = [&] {
        if (rig.form->runActive() && !started) {
            started = true;
            depthSeen = 1;
            rig.window.SpeedButton1Click();
        } else if (started && !rig.s.BodeRunning && rig.form->runActive()) {
            ranOn = rig.form->SpeedButtonRun->isDown() && !rig.g.StopRun;
            rig.form->SpeedButtonRun->setDown(false);
            rig.form->SpeedButtonRunClick();
        }
    };
    rig.form->SpeedButtonRun->setDown(true);
    rig.form->SpeedButtonRunClick();
    EXPECT_TRUE(started);
    EXPECT_EQ(depthSeen, 1);
    EXPECT_TRUE(ranOn);
    EXPECT_EQ(rig.window.memoLines().size(), 1 + 10);
    EXPECT_FALSE(rig.form->runActive());
    EXPECT_FALSE(rig.form->SpeedButtonRun->isDown());
    EXPECT_TRUE(rig.g.AcqIdle);
    EXPECT_FALSE(rig.s.BodeRunning);
}

TEST(BodeWindow, StopEndsAWaitingSingle)
{
    RcRig rig;
    rig.emu.setTriggerDelay(1'000'000'000); // the instrument never answers
    int pumps = 0;
    rig.onPump = [&] {
        if (rig.s.BodeRunning && ++pumps == 50) {
            rig.window.SpeedButton2->setDown(true);
            rig.window.SpeedButton2Click();
        }
    };
    rig.window.SpeedButton1Click();
    EXPECT_FALSE(rig.s.BodeRunning);
    EXPECT_EQ(rig.window.memoLines().size(), 1);
    EXPECT_GT(rig.idles, 0) << "the wait sleeps between polls";
}

namespace {

// The scope in demo mode, its generator shown by the scope's button and the
// Bode plotter beside them.
struct StartedRig : WindowRig
{
    StartedRig() { start(); }
};

// The generator made by the scope's "Function Generator" button, or by its
// "Circuit Analyzer", which shows the plotter too.
struct RealGenerator
{
    explicit RealGenerator(bool circuitAnalyzer = false)
    {
        generator.beforeCreate = [](TForm1_fgen &w) { w.pump = [] {}; };
        if (circuitAnalyzer)
            rig.form->SpeedButton26Click();
        else
            rig.form->SpeedButton25Click();
    }
    StartedRig rig;
    GeneratorWindows generator{rig.g, rig.driver, rig.dialogs, *rig.form, rig.entries};
    BodeWindows bode{rig.g, rig.dialogs, *rig.form, rig.entries, generator};
};

} // namespace

TEST(BodeWindow, RealGeneratorInDemoMode)
{
    RealGenerator real;
    auto &[rig, generator, bode] = real;
    ASSERT_TRUE(rig.g.GenCreated);
    ASSERT_TRUE(generator.generator->BodePlot1->isEnabled());
    generator.generator->BodePlot1Click();
    EXPECT_TRUE(bode.window.isVisible());
    bode.window.rangeClick(0); // 1kHz
    bode.window.startClick(3); // 100Hz
    const GeneratorState &gs = generator.state;
    const int function = gs.GenFunctionType, range = gs.GenRangeIndex;
    const double frequency = gs.GenFrequency;
    const bool sine = generator.generator->SpeedButton10->isDown();
    bode.window.SpeedButton1Click();
    const QStringList memo = bode.window.memoLines();
    ASSERT_EQ(memo.size(), 1 + 10);
    EXPECT_TRUE(memo.last().startsWith(QLatin1String("1000\t")));
    // Played as the sweep set it (a sine up to 1 kHz on the 10k range),
    // given back as the sweep found it.
    EXPECT_EQ(gs.GenFunctionType, function);
    EXPECT_DOUBLE_EQ(gs.GenFrequency, frequency);
    EXPECT_EQ(gs.GenRangeIndex, range);
    EXPECT_TRUE(gs.GenShowDisplay);
    EXPECT_EQ(generator.generator->SpeedButton10->isDown(), sine);
    // The scope's CH1 range handler replots the plotter and checks its button.
    rig.form->SpeedButton05v1Click();
    EXPECT_TRUE(bode.window.VRange[3]->isChecked());
    // Closing the scope is refused while a sweep runs: the hook answers.
    EXPECT_FALSE(rig.entries.bodeRunning());
    // The colours chosen here reach what the generator's settings file writes.
    bode.state.BodePhasePlot = false;
    bode.window.PhasePlot1Click();
    EXPECT_TRUE(gs.Bode.PhasePlot);
}

// From a fresh start in demo mode, the scope never run: the "Circuit
// Analyzer" button opens the plotter, and every point of a sweep is measured
// from a Single of its own.
TEST(BodeWindow, SweepWithTheScopeStoppedMeasuresEveryPoint)
{
    RealGenerator fresh(true);
    fresh.bode.window.rangeClick(0); // 1kHz
    fresh.bode.window.startClick(3); // 100Hz: ten points
    ASSERT_TRUE(fresh.rig.g.DemoMode);
    ASSERT_FALSE(fresh.rig.form->SpeedButtonRun->isDown());
    ASSERT_TRUE(fresh.bode.window.isVisible());
    fresh.bode.window.SpeedButton1Click();
    const QStringList memo = fresh.bode.window.memoLines();
    ASSERT_EQ(memo.size(), 1 + 10);
    for (const QString &line : memo.mid(1))
        EXPECT_GT(line.split(QLatin1Char('\t')).value(1).toDouble(), 0.1) << line.toStdString();
}

// The scope's "Single" is released from outside while the sweep's
// acquisition waits: that point got no frame. It is reported as such, and
// no reading is made up from what the screen held (nothing, after a fresh
// start).
TEST(BodeWindow, APointWithoutAFrameIsReportedNeverWrittenAsZero)
{
    RealGenerator fresh(true);
    TForm1 &scope = *fresh.rig.form;
    bool released = false;
    fresh.rig.onPump = [&] {
        if (!released && fresh.bode.state.BodeRunning && scope.SpeedButtonSingle->isDown()) {
            // The user's "Single" is refused under the sweep: the stop comes
            // from a path that ends the wait.
            released = true;
            fresh.rig.g.StopSingle = true;
        }
    };
    fresh.bode.window.SpeedButton1Click();
    ASSERT_TRUE(released);
    EXPECT_EQ(fresh.bode.window.memoLines(), QStringList{QStringLiteral("  Hz\t Vrms\tdBV\tdeg")});
    EXPECT_EQ(fresh.bode.window.Label5->text().toStdString(),
              "The oscilloscope's acquisition at 10.0Hz was stopped outside the plotter: the sweep stopped.");
    EXPECT_FALSE(fresh.bode.state.BodeRunning);
}

// The plotter's place goes into "FGen.ini" when the generator closes and
// comes back when the generator is next created, as the other tool windows'.
TEST(BodeWindow, ItsPlaceIsKeptInTheGeneratorsSettingsFile)
{
    // Room below the generator.
    platform::setWorkAreaOverride(QRect(0, 0, 1280, 1024));
    const auto restore = qScopeGuard([] { platform::clearWorkAreaOverride(); });
    struct Run
    {
        explicit Run(const QByteArray &fgenIni = {})
        {
            if (!fgenIni.isEmpty()) {
                EXPECT_TRUE(testutil::writeBytes(path(), fgenIni));
            }
            rig.start();
            generator.beforeCreate = [](TForm1_fgen &w) { w.pump = [] {}; };
        }
        QString path() const { return rig.dir.filePath(QStringLiteral("FGen.ini")); }
        WindowRig rig;
        GeneratorWindows generator{rig.g, rig.driver, rig.dialogs, *rig.form, rig.entries};
        BodeWindows bode{rig.g, rig.dialogs, *rig.form, rig.entries, generator};
    };

    QByteArray ini;
    QRect made, place;
    {
        Run first;
        made = platform::outerGeometry(&first.bode.window);
        first.rig.form->SpeedButton25Click();
        // Nothing stored yet: its first place, below the generator.
        const QRect gen = platform::outerGeometry(first.generator.generator.get());
        EXPECT_EQ(platform::outerGeometry(&first.bode.window).topLeft(), QPoint(gen.left(), gen.bottom() + 1));
        first.generator.generator->BodePlot1Click();
        ASSERT_TRUE(first.bode.window.isVisible());
        // Moved, and larger than its least size.
        const QSize least = first.bode.window.minimumSize().expandedTo(first.bode.window.minimumSizeHint());
        place = QRect(made.left() + 130, made.top() + 90, least.width() + 70, least.height() + 40);
        platform::setOuterGeometry(&first.bode.window, place);
        first.generator.generator->Exit1Click();
        EXPECT_FALSE(first.generator.generator->isVisible());
        EXPECT_FALSE(first.bode.window.isVisible());
        ini = testutil::readBytes(first.path());
    }
    const QByteArray section = QStringLiteral("[Bode_Plotter]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                                   .arg(place.top())
                                   .arg(place.left())
                                   .arg(place.width())
                                   .arg(place.height())
                                   .toLatin1();
    EXPECT_TRUE(ini.contains(section)) << ini.constData();

    Run next(ini);
    EXPECT_EQ(platform::outerGeometry(&next.bode.window), made);
    next.rig.form->SpeedButton25Click();
    EXPECT_EQ(platform::outerGeometry(&next.bode.window), place);
    next.generator.generator->BodePlot1Click();
    EXPECT_EQ(platform::outerGeometry(&next.bode.window), place);
}

// The Colors and the Colors of Multiple Traces dialogs from the keyboard.
TEST(BodeWindow, TabReachesEveryButtonOfTheColourDialogs)
{
    BodeState s;
    TBtnBottomDlg_2 colours(s);
    EXPECT_EQ(testsupport::buttonsTabMisses(colours), "");
    colours.hide();
    TBtnBottomDlg_21 traces(s);
    EXPECT_EQ(testsupport::buttonsTabMisses(traces), "");
    traces.hide();
}

namespace {

// Shows the window at its first size, then at its least: every caption
// whole at both. The window is hidden again.
void expectWholeCaptions(QWidget &w, const char *name)
{
    SCOPED_TRACE(name);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::cutCaptions(w), "") << "at " << w.width() << " x " << w.height();
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(testsupport::cutCaptions(w), "") << "at " << w.width() << " x " << w.height();
    w.hide();
}

} // namespace

// The scope, the generator with its tool windows and the Bode plotter with
// its dialogs.
TEST(BodeWindow, EveryCaptionIsWholeAtTheFirstAndTheLeastSize)
{
    RealGenerator real;
    auto &[rig, generator, bode] = real;
    ASSERT_TRUE(rig.g.GenCreated);
    expectWholeCaptions(*rig.form, "scope");
    expectWholeCaptions(*generator.generator, "generator");
    expectWholeCaptions(generator.moreFunctions, "More Functions");
    expectWholeCaptions(generator.fineTune, "Fine Tune");
    expectWholeCaptions(generator.portSpeed, "port speed");
    expectWholeCaptions(generator.waveEditor, "wave editor");
    expectWholeCaptions(generator.waveSequence, "wave sequence");
    expectWholeCaptions(generator.about, "about");
    expectWholeCaptions(bode.window, "Bode plotter");
    BodeState s;
    TBtnBottomDlg_2 colours(s);
    expectWholeCaptions(colours, "Bode Colors");
    TBtnBottomDlg_21 traces(s);
    expectWholeCaptions(traces, "Colors of Multiple Traces");
    TOKBottomDlg_1 bodeDialog;
    expectWholeCaptions(bodeDialog, "Bode dialog");
    TOKRightDlg_2 chooser(s);
    expectWholeCaptions(chooser, "Bode chooser");
    // The scope's own dialogs and tool windows.
    TBtnBottomDlg2 scopeColours;
    expectWholeCaptions(scopeColours, "scope Color");
    TForm5 hardware(*rig.form, rig.dialogs);
    expectWholeCaptions(hardware, "Hardware Setup");
    TForm_99 parameters;
    expectWholeCaptions(parameters, "Waveform Parameters");
    TCommFrm comm;
    expectWholeCaptions(comm, "Communication Settings");
}

// Quitting with a sweep that no data file holds asks whether to save it, as
// the wave editor and the sequence list ask about their text: Yes saves (a
// save that does not happen keeps the program open, as Cancel does), No
// quits. Saved, opened or cleared, the table is asked about no more.
TEST(BodeWindow, QuittingWithAnUnsavedSweepAsks)
{
    using Answer = ScopeDialogs::Answer;
    const QString asked = QStringLiteral("The measured data has not been saved.\rDo you want to save it?");
    enum class Before { Swept, SweptAndSaved, SweptAndCleared, Nothing };
    struct Case
    {
        const char *name;
        Before before;
        std::deque<Answer> answers;
        bool giveFile; // the Save Data dialog answered with a file
        bool asks, quits, saved;
    };
    const Case cases[] = {
        {"Cancel", Before::Swept, {Answer::Cancel}, false, true, false, false},
        {"No", Before::Swept, {Answer::No}, false, true, true, false},
        {"Yes", Before::Swept, {Answer::Yes}, true, true, true, true},
        {"Yes, save cancelled", Before::Swept, {Answer::Yes}, false, true, false, false},
        {"saved before", Before::SweptAndSaved, {}, false, false, true, false},
        {"cleared before", Before::SweptAndCleared, {}, false, false, true, false},
        {"no sweep", Before::Nothing, {}, false, false, true, false},
    };
    for (const Case &c : cases) {
        RealGenerator fresh(true);
        TBode_plot &plot = fresh.bode.window;
        ScriptedDialogs &dialogs = fresh.rig.dialogs;
        int closed = 0;
        fresh.rig.form->onClosed = [&closed] { ++closed; };
        if (c.before != Before::Nothing) {
            plot.rangeClick(0); // 1kHz
            plot.startClick(3); // 100Hz: ten points
            plot.SpeedButton1Click();
            ASSERT_EQ(plot.memoLines().size(), 1 + 10) << c.name;
        }
        if (c.before == Before::SweptAndSaved) {
            dialogs.fileAnswers = {fresh.rig.dir.filePath(QStringLiteral("before.txt"))};
            plot.SaveData1Click();
        }
        if (c.before == Before::SweptAndCleared)
            plot.SpeedButton4Click();
        plot.hide(); // closed by the user: the table stays
        const QStringList memo = plot.memoLines();
        const QString path = fresh.rig.dir.filePath(QStringLiteral("sweep.txt"));
        dialogs.yesNoCancelAnswers = c.answers;
        if (c.giveFile)
            dialogs.fileAnswers = {path};
        dialogs.fileQuestions.clear();
        bool shownAtQuestion = false;
        dialogs.onYesNoCancel = [&] { shownAtQuestion = plot.isVisible(); };

        EXPECT_EQ(fresh.rig.form->close(), c.quits) << c.name;
        EXPECT_EQ(closed, c.quits ? 1 : 0) << c.name;
        EXPECT_EQ(dialogs.yesNoCancels, c.asks ? QStringList{asked} : QStringList()) << c.name;
        if (c.asks) {
            EXPECT_EQ(dialogs.yesNoCancelCaptions.value(0), QStringLiteral("Bode Plotter")) << c.name;
            EXPECT_TRUE(shownAtQuestion) << c.name << ": asked over the plotter";
            // Kept, the plotter is hidden again, as the user left it.
            if (!c.quits)
                EXPECT_FALSE(plot.isVisible()) << c.name;
        }
        EXPECT_EQ(QFile::exists(path), c.saved) << c.name;
        if (c.saved)
            EXPECT_EQ(dialogs.fileQuestions.back().caption, QStringLiteral("Save Data")) << c.name;
        if (!c.quits) {
            EXPECT_EQ(plot.memoLines(), memo) << c.name;
            EXPECT_TRUE(fresh.generator.generator->isVisible()) << c.name;
        }
    }
}

// The title names the data file the table holds: after the table was saved
// or read, not after a new sweep (one trace or one more) or a clear.
TEST(BodeWindow, TheTitleNamesAFileOnlyWhileTheTableIsThatFile)
{
    const QString named = QStringLiteral("Bode Plotter - rc.txt");
    const QString plain = QStringLiteral("Bode Plotter");
    enum class Then { Sweep, SweepAnotherTrace, Clear, Nothing, Reopen };
    const struct
    {
        const char *name;
        Then then;
        QString title;
    } cases[] = {
        {"a new sweep", Then::Sweep, plain},
        {"one more trace", Then::SweepAnotherTrace, plain},
        {"cleared", Then::Clear, plain},
        {"nothing", Then::Nothing, named},
        {"read again after a sweep", Then::Reopen, named},
    };
    for (const auto &c : cases) {
        RealGenerator real;
        TBode_plot &plot = real.bode.window;
        real.generator.generator->BodePlot1Click();
        plot.rangeClick(0); // 1kHz
        plot.startClick(3); // 100Hz: ten points
        plot.SpeedButton1Click();
        const QString path = real.rig.dir.filePath(QStringLiteral("rc.txt"));
        real.rig.dialogs.fileAnswers = {path};
        plot.SaveData1Click();
        ASSERT_EQ(plot.windowTitle(), named) << c.name;
        switch (c.then) {
        case Then::Sweep:
            plot.SpeedButton1Click();
            break;
        case Then::SweepAnotherTrace:
            real.bode.state.BodeMultiTrace = true;
            plot.SpeedButton1Click();
            break;
        case Then::Clear:
            plot.SpeedButton4Click();
            break;
        case Then::Nothing:
            break;
        case Then::Reopen:
            plot.SpeedButton1Click();
            ASSERT_TRUE(plot.openDataFrom(path)) << c.name;
            break;
        }
        EXPECT_EQ(plot.windowTitle(), c.title) << c.name;
        // The save still proposes the file last used.
        real.rig.dialogs.fileQuestions.clear();
        real.rig.dialogs.fileAnswers.clear();
        plot.SaveData1Click();
        ASSERT_EQ(real.rig.dialogs.fileQuestions.size(), 1u) << c.name;
        EXPECT_EQ(real.rig.dialogs.fileQuestions[0].fileName, path) << c.name;
    }
}
