// The oscilloscope window: creation, the start-up sequence with the
// hardware answer test, and the close.

#include "tform1.h"

#include "channels.h"
#include "globals.h"
#include "timebase.h"
#include "tform_99.h"

#include "common/help.h"
#include "common/tform_9.h"

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "controls/windowplace.h"
#include "portio/portio.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSlider>

#include <utility>

namespace {

// Carries the window from creation to close. FormCreate fills the globals, reads the settings and
// starts Timer3, whose second tick does the rest: stored window places, the question about another
// instance, the fallback to demo mode, then the demo or the hardware test. Closing goes through
// FormCloseQuery, which stops the runs and lets Timer1 try again until they have ended, and
// FormClose, which asks, saves, stores the settings and releases the port driver. m_closed marks
// the point after which the start-up must not go on.
void storeWaveGeometry(ScopeWindowState &state, const QWidget *w)
{
    // Without a window the stored values stay as they are.
    if (!w)
        return;
    const QRect r = platform::outerGeometry(w);
    state.waveTop = r.y();
    state.waveLeft = r.x();
    state.waveWidth = r.width();
    state.waveHeight = r.height();
}

} // namespace

// Used twice: in FormCreate to supply defaults before the settings are read, and in FormClose to
// store the final place.
void TForm1::storeMainGeometry()
{
    const QRect r = platform::outerGeometry(this);
    m_windowState.top = r.y();
    m_windowState.left = r.x();
    m_windowState.width = r.width();
    m_windowState.height = r.height();
}

void TForm1::FormCreate()
{
    // Comes first, because all that follows writes into these globals.
    m_g.reset();
    m_g.Form1 = this;
    const Writer who = UserKey{}; // the window's creation
    m_g.Door.setPosition(who, 1, TrackBar1->value());
    m_g.Door.setPosition(who, 2, TrackBar2->value());
    // Limited before the cast, which would otherwise wrap: 300 would become 44 instead of 255.
    m_g.Door.setTrigLevel(who, static_cast<uint8_t>(std::clamp(TrackBar3->value(), 0, 255)));
    m_s.TraceLength = 4096;
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Timer4.setEnabled(false);
    setStatus(QStringLiteral("Trigger off"));
    Markers1->setEnabled(true);
    MarkersFFT1->setEnabled(false);
    MarkersFFTdBf1->setEnabled(false);
    MarkersFFTSpectralDensity1->setEnabled(false);
    {
        const int L = m_display.ScreenLeft;
        const int T = m_display.ScreenTop;
        m_s.TimeMarker1X = L + 16;
        m_s.TimeMarker2X = L + 484;
        m_s.VoltMarker1Y = T + 16;
        m_s.VoltMarker2Y = T + 240;
        m_s.FftMarkerX = L + 16;
        m_s.FftLevel1Y = T + 16;
        m_s.FftLevel2Y = T + 240;
    }
    // The spectrum tables and the default window.
    m_engine.Sin_Cosf();
    // Runs through windowClick, which sets the tick and the engine's window together; in scope
    // mode it draws nothing.
    Hamming1Click();
    m_g.LptPortSelect = 1;
    m_g.AppFolder = QDir::currentPath();
    setHelpAppFolder(m_g.AppFolder);

    // The window's present place is the default that the settings may replace.
    storeMainGeometry();
    m_ini = std::make_unique<OscivueIni>();
    const auto error = m_ini->readAtCreate(m_g, m_windowState);
    if (error) {
        // The settings will not be kept; the program runs on all the same.
        m_dialogs.message(*error, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Warning, dialogAt(125, 200));
    }
    platform::setOuterGeometry(this, m_windowState.mainRect());

    // The ticks are set directly from the settings. The click handlers would toggle them instead.
    DotJoin1->setChecked(m_g.DotJoin);
    RMScalculation1->setChecked(m_g.RmsOn);
    dBmValue1->setChecked(m_g.DbmOn);
    SampleRate1->setChecked(m_g.RateOn);
    BrightGrid1->setChecked(m_g.BrightGridDso);
    m_g.XorPens.GridColor = m_g.BrightGridDso ? m_g.XorPens.BrightGridColor : m_g.XorPens.DarkGridColor;
    TrackBar3->setValue(m_g.TrigLevel);
    colourLabel(LabelCh1, m_g.ScopeColors[ColCh1]);
    colourLabel(LabelCh2, m_g.ScopeColors[ColCh2]);
    m_g.OffsetDacCh1 = offsetDacValue(m_g.CalOffsets.offs_1, m_g.PosOffsCh1);
    m_g.OffsetDacCh2 = offsetDacValue(m_g.CalOffsets.offs_2, m_g.PosOffsCh2);
    m_s.TimeDivText = downTimeCaption();
    m_s.ShownRateText = m_s.RateText;
    m_s.VoltsDivTextCh1 = m_s.BareVoltsCh1;
    m_s.VoltsDivTextCh2 = m_s.BareVoltsCh2;
    m_g.ScopeClearPending = true;
    putsataanko();

    m_g.LptBase = m_g.LptAddress;
    m_driver.applyLptBase(m_g);
    m_created = true;
    m_g.StartTicks = 0;
    // Started last: the rest of the start-up runs from the event loop, after FormCreate has
    // finished.
    Timer3.setEnabled(true);
}

void TForm1::Timer3Timer()
{
    if (m_closed)
        return;
    if (m_g.HideScope)
        hide();
    m_g.StartTicks += 1;
    // The first tick skips this block and does only the part below it; the second runs it once.
    if (m_g.StartTicks >= 2) {
        // Stopped before the messages below, whose event loops would otherwise let the timer enter
        // this method again.
        Timer3.setEnabled(false);
        // "Waveform Parameters"' own place and size are the defaults.
        storeWaveGeometry(m_windowState, m_g.Form_99);
        m_ini->readAtStartup(m_windowState);
        // Nothing stored: the desktop places the window when it first shows.
        if (TForm_99 *w = m_g.Form_99; w && m_windowState.waveRect() != platform::outerGeometry(w))
            platform::setOuterGeometry(w, m_windowState.waveRect());
        if (m_g.CalInvalid)
            m_dialogs.message(
                QStringLiteral("Previous calibration failed.\rSelect File|Calibrate && Exit and restart the program."),
                QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Warning, dialogAt(125, 200));
        instrumentButtons();
        callEntry(m_entries.dockNoteWindows, platform::outerGeometry(this), QSize(m_windowState.editWidth, m_windowState.editHeight),
                  QSize(m_windowState.editRecWidth, m_windowState.editRecHeight));
        callEntry(m_entries.recorderStartColors, m_g.ScopeColors);
        // Asked before the port fallback: a port held by another instance
        // would otherwise switch this one to demo mode, and its close would
        // clear the other's marker and store demo mode as the user's choice.
        if (m_g.PrevSessionRunning && !m_g.DemoMode && !m_g.HideScope && !askRunAnyway())
            return;
        if (fallBackToDemo(m_g))
            m_dialogs.message(QString::fromLatin1(kPortLoadErrorText), QString::fromLatin1(kPortLoadErrorCaption),
                              ScopeDialogs::Kind::Information, dialogAt(125, 200));
        callEntry(m_entries.presetHardwareDialog);
        if (m_g.FirstRunCal)
            QDir().mkdir(QStringLiteral("data")); // failure does not matter
        // Tested after fallBackToDemo, so a port that could not be used leads to the demo and not
        // to the hardware test.
        if (m_g.DemoMode || m_g.HideScope) {
            tee_demo_taulut();
            tee_demo();
            if (!m_g.HideScope)
                m_dialogs.message(QStringLiteral("Software runs now in Demo Mode.\rClick 'Run' to start the demo."),
                                  QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Information, dialogAt(163, 200));
        } else {
            testHardware();
        }
    }
    // The window may have been closed while one of the messages above was open.
    if (m_closed)
        return;
    // Moves the slider towards a fitted zero of 128, one step a round, and tests the value again
    // before each step. That is at most five steps a tick; at 128 nothing moves.
    for (int round = 0; round < 5; ++round) {
        if (m_g.FittedZeroCh1 < 128)
            TrackBar1->setValue(TrackBar1->value() + 1);
        if (m_g.FittedZeroCh1 > 128)
            TrackBar1->setValue(TrackBar1->value() - 1);
    }
    for (int round = 0; round < 5; ++round) {
        if (m_g.FittedZeroCh2 < 128)
            TrackBar2->setValue(TrackBar2->value() + 1);
        if (m_g.FittedZeroCh2 > 128)
            TrackBar2->setValue(TrackBar2->value() - 1);
    }
    m_g.ScopeClearPending = true;
    putsataanko();
    if (m_g.HideScope && !m_g.NoGen)
        SpeedButton25Click();
    // The button is only pressed here. spectrumModeClick applies the range button that is down
    // when the spectrum is first chosen.
    if (m_g.DemoMode) {
        const int twelve = timeBaseIndex("12kHz");
        if (twelve >= 0 && RangeButtons[twelve])
            RangeButtons[twelve]->setDown(true);
    }
}

// With no calibrate entry set, the calibration counts as done. The positions are applied again in
// either case, also after an abandoned run.
void TForm1::calibrateAndApply()
{
    // An abandoned calibration leaves FirstRunCal set: the next start
    // calibrates again.
    const bool calibrated = !m_entries.calibrate || m_entries.calibrate();
    TrackBar1Change();
    TrackBar2Change();
    m_g.RecPosRefresh = true;
    if (calibrated)
        m_g.FirstRunCal = false;
}

void TForm1::testHardware()
{
    // test1 sets HwTestFailed anew each time, so a first failure gets one more try and only a
    // second one is reported.
    test1();
    if (m_g.HwTestFailed)
        test1();
    if (m_g.HwTestFailed)
        m_dialogs.noHardware();
}

bool TForm1::askRunAnyway()
{
    if (m_dialogs.question(
            QStringLiteral("Other Oscivue software may be active.\rSimultaneous use will cause problems.\rRun anyway?"),
            QStringLiteral("Oscilloscope"), dialogAt(125, 200)))
        return true;
    // The other instance owns the instrument and the marker.
    m_quitAtOnce = true;
    // m_quitAtOnce has to be set before this call, because FormClose reads it to leave out the
    // power-off and the writing of the settings.
    close();
    return false;
}

void TForm1::test1()
{
    const Writer who = UserKey{}; // the start-up's hardware test
    portio::PortIo &port = m_driver.port();
    for (int i = 0; i < 50000; ++i)
        port.writeData(255);
    CheckingPanel->show();
    // The polling below keeps the event loop from running, so the panel has to be painted now to
    // be seen at all.
    CheckingPanel->repaint();
    SpeedButton8->setDown(true);
    m_g.Door.setTrigOff(who, 64);
    m_g.Door.setTimeCode(who, 0);
    m_g.PowerOffBit = 0;
    m_hw.Power_on_off();
    // Failure is assumed until the polls prove otherwise.
    m_g.HwTestFailed = true;
    asetus(QString(), 0);
    Reset2200();

    // One counter for both phases: the flag must fall and rise again
    // within 10000 polls in all.
    int counter = 0;
    // One poll sets bit 1 of the control port, reads the status three times and keeps the last
    // reading, then clears the bit again. The other control bits are written back as read. The
    // result is status bit 4.
    auto poll = [&] {
        uint8_t c = port.readControl();
        port.writeControl(c | 2);
        port.writeControl(c | 2);
        uint8_t status = 0;
        for (int i = 0; i < 3; ++i)
            status = port.readStatus();
        c = port.readControl();
        port.writeControl(c & 253);
        port.writeControl(c & 253);
        counter += 1;
        return (status & 16) != 0;
    };
    bool flag;
    do
        flag = poll();
    while (flag && counter <= 10000);
    do
        flag = poll();
    while (!flag && counter <= 10000);
    // A flag that falls at poll 40 and rises at poll 90 passes with 90. One that never falls ends
    // the first loop at 10001, the second loop polls once more, and at 10002 the failure stands.
    if (counter < 10000)
        m_g.HwTestFailed = false;
    CheckingPanel->hide();

    if (!m_g.HwTestFailed && m_g.FirstRunCal) {
        // With the extended time the calibration is not run here: FirstRunCal stays set and the
        // range selection at the end is skipped.
        if (m_g.ExtendCalTime) {
            SpeedButton2msClick();
            callEntry(m_entries.showExtendedCalWait);
            return;
        }
        calibrateAndApply();
    }
    SpeedButton5v1Click();
    SpeedButton5v2Click();
    TimeDivButtons[timeBaseIndex("1ms")]->setDown(true);
    SpeedButton2msClick();
}

// Collects the questions of the recorder and the generator in one plan. The answers are kept in
// m_quit, so another call before FormClose takes them does not ask again; a refusal keeps nothing,
// and the next close asks afresh.
bool TForm1::decideQuit()
{
    if (m_quit)
        return true;
    QuitPlan plan;
    callEntry(m_entries.recorderQuit, plan);
    if (m_g.GenCreated)
        callEntry(m_entries.generatorQuit, plan);
    if (!plan.askAll())
        return false;
    m_quit = std::move(plan);
    return true;
}

bool TForm1::FormCloseQuery()
{
    m_g.StopRun = true;
    m_g.StopSingle = true;
    callEntry(m_entries.bodeStop);
    const bool sweep = m_entries.bodeRunning && m_entries.bodeRunning();
    // AUTOSET stops at its next acquisition; the close follows it.
    if (m_autosetRunning)
        m_autosetStop = true;
    // The stop requests above take effect only when the runs reach them, so the close is refused
    // for now and Timer1 repeats it.
    if (!m_g.AcqIdle || sweep || m_g.Calibrating || m_autosetRunning) {
        Timer1.setEnabled(true);
        return false;
    }
    return true;
}

void TForm1::Timer1Timer()
{
    // A sweep or AUTOSET is not tested here: close() asks FormCloseQuery again, which starts this
    // timer anew if one still runs.
    if (!m_g.AcqIdle || m_g.Calibrating)
        return;
    Timer1.setEnabled(false);
    close();
}

bool TForm1::FormClose()
{
    if (m_closed)
        return true;
    // The answers are acted on: the recorder hands back, the generator and
    // its windows close.
    if (!decideQuit())
        return false;
    if (m_quit) {
        // Written once the runs have ended, so that a file holds the whole
        // sweep; a write that fails keeps the program open.
        QuitPlan plan = std::move(*m_quit);
        // Emptied before saving, so that after a failed write the next close asks again.
        m_quit.reset();
        // Returns before actAll, so the recorder and the generator have not yet been told to
        // close.
        if (!plan.saveAll())
            return false;
        plan.actAll();
    }
    m_closed = true;
    if (!m_launchAtQuit.isEmpty()) {
        // The path is taken out and cleared, so the program is started once. Without a
        // startProgram hook it runs detached and outlives this process.
        const QString launcher = std::exchange(m_launchAtQuit, QString());
        if (startProgram)
            startProgram(launcher);
        else
            QProcess::startDetached(launcher, {});
    }
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    Timer3.setEnabled(false);
    Timer4.setEnabled(false);
    // Left out when another instance owns the instrument: its power and its stored settings must
    // not be touched.
    if (!m_quitAtOnce) {
        m_g.PowerOffBit = 1;
        m_hw.Power_on_off();
        storeMainGeometry();
        m_windowState.normalState = !(isMinimized() || isMaximized());
        storeWaveGeometry(m_windowState, m_g.Form_99);
        // An edit window that does not exist leaves its stored size unchanged.
        if (const QWidget *w = m_g.Form_9) {
            const QSize size = platform::outerGeometry(w).size();
            m_windowState.editWidth = size.width();
            m_windowState.editHeight = size.height();
        }
        if (const QWidget *w = m_g.Form_9rec) {
            const QSize size = platform::outerGeometry(w).size();
            m_windowState.editRecWidth = size.width();
            m_windowState.editRecHeight = size.height();
        }
        if (m_ini) {
            // A failed write is only reported; the close goes on.
            if (const auto error = m_ini->writeAtClose(m_g, m_windowState))
                m_dialogs.message(*error, QStringLiteral("Oscilloscope"), ScopeDialogs::Kind::Warning,
                                  dialogAt(125, 200));
        }
    }
    // Done on both paths, and after the power-off above.
    m_driver.UnloadPortDriver();
    if (onClosed)
        onClosed();
    return true;
}
