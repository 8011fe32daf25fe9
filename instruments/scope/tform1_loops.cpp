// The oscilloscope window: the Run and Single acquisition loops. Both run
// inside their click handler and let the user interface run between two
// polls of the trigger; every other handler may run there and requests a
// stop only through StopRun / StopSingle. A round pumps once, then polls;
// a poll that found nothing ready sleeps until the next event or a short
// bound (idleWait), so a wait does not keep a processor core busy.
//
// Run handles and publishes every record as it comes, but draws the screen
// and computes the readouts on it at most once a frame (FramePacer), from
// the latest record: records can come far faster than a screen shows them.

#include "tform1.h"

#include "globals.h"
#include "timebase.h"

#include "common/idlewait.h"
#include "hardware/scopehardware.h"
#include "runtime/numbers.h"

#include <QLabel>

#include <algorithm>
#include <cstdint>

namespace {

// The data-file texts describe the sample spacing of the stored samples.
QString fileTimeText(int32_t timeValue, const QString &shown)
{
    if (timeValue == 250)
        return QStringLiteral("5us");
    if (timeValue == 1)
        return QStringLiteral("0.5us");
    return shown;
}

} // namespace

void TForm1::recordFileTexts()
{
    m_s.FileTimeText = fileTimeText(m_g.TimeValue, m_s.TimeDivText).left(50);
    m_s.FileVoltsCh1 = m_s.VoltsDivTextCh1.left(50);
    m_s.FileVoltsCh2 = m_s.VoltsDivTextCh2.left(50);
}

bool TForm1::pollReady(bool pace)
{
    if (!m_g.DemoMode)
        return m_hw.pollTriggerFlag();
    triggaa_demo();
    if (!pace)
        return m_demo.DemoTrigReady == 1;
    const int64_t ms = static_cast<int64_t>(rt::roundHalfEven(m_g.TimeValue * 0.00001));
    const int perTick = ms > 0 ? 1 : (m_g.SpectrumMode ? kDemoTickSpectrumRecords : kDemoTickRecords);
    if (m_s.DemoTicks != 0 && perTick != m_demoPerTick)
        stopDemoTimer(); // the time base changed between fast and slow
    if (m_s.DemoTicks == 0) {
        m_s.DemoTicks = 1;
        // The fast time bases get records at a fixed pace too: taken at once,
        // they would come as fast as a processor can make them.
        const int64_t interval = ms > 0 ? ms + 1 : kDemoTickMs;
        if (Timer4.interval() != interval)
            Timer4.setInterval(interval);
        m_demoPerTick = perTick;
        m_demoOwed = 0;
        Timer4.setEnabled(true);
    }
    if (m_demoPerTick > 1)
        return m_demo.DemoTrigReady == 1 && m_demoOwed > 0;
    return m_demo.DemoTrigReady == 1 && m_s.DemoTicks >= 2;
}

void TForm1::stopDemoTimer()
{
    Timer4.setEnabled(false);
    m_s.DemoTicks = 0;
    m_demoOwed = 0;
}

std::optional<std::chrono::milliseconds> TForm1::idleBound() const
{
    if (!m_waitForDemo || !Timer4.isArmed())
        return kIdleBound;
    if (const std::optional<int64_t> frame = m_pacer.dueIn(m_hw.nowMs()))
        return std::chrono::milliseconds(*frame);
    return std::nullopt;
}

void TForm1::SaveShareData()
{
    callEntry(m_entries.SaveShareData);
}

void TForm1::measureStep()
{
    rms_out();
    measure();
}

void TForm1::forgetDataFile()
{
    if (m_g.DataFileName.isEmpty())
        return;
    m_g.DataFileName.clear();
    setWindowTitle(windowTitle().contains(QLatin1String("Osc")) ? QStringLiteral("Oscilloscope")
                                                                : QStringLiteral("Spectrum analyzer"));
}

void TForm1::runClick(Writer who)
{
    if (!mayWrite(who, Setting::RunSingle)) {
        SpeedButtonRun->setDown(runActive());
        return;
    }
    m_g.FileDataShown = false;
    m_g.FileZeroCh1 = 10000;
    forgetDataFile();
    m_g.FftRestart = true;
    if (!SpeedButtonRun->isDown()) {
        m_g.StopRun = true;
        m_g.StopSingle = true;
        setStatus(QStringLiteral("Stopped"));
        return;
    }
    m_g.StopSingle = true;
    SpeedButtonSingle->setDown(false);
    if (m_runDepth > 0) {
        // Pressed again while its loop runs (the Bode plotter's restart):
        // the running loop goes on instead of a second one inside it.
        m_g.StopRun = false;
        return;
    }
    putsataanko();
    m_g.StopRun = false;
    m_g.AcqIdle = false;
    m_g.GsPhase = 0;
    Reset2200();
    setStatus(QStringLiteral("Running"));
    if (m_g.TrigOff == 0)
        setStatus(QStringLiteral("Waiting for trigger"));
    int passes = 0;
    int32_t collected = 0;
    int32_t corrections = 0;
    bool runningShown = false;
    ++m_runDepth;
    while (!m_g.StopRun)
        runPass(passes, collected, corrections, runningShown);
    --m_runDepth;
    stopDemoTimer();
    endRunScreen();
    SpeedButtonRun->setDown(false);
    m_g.AcqIdle = true;
    setStatus(QStringLiteral("Stopped"));
}

void TForm1::runPass(int &passes, int32_t &collected, int32_t &corrections, bool &runningShown)
{
    if (m_g.TrigOff == 0) {
        Timer2.setEnabled(true);
        m_s.NoTrigSeconds = 0;
    }
    bool ready = false;
    while (!ready && !m_g.StopRun) {
        if (m_g.TrigOff == 0 && m_s.NoTrigSeconds > 2) {
            setStatus(QStringLiteral("Waiting for trigger"));
            runningShown = false;
            m_s.NoTrigSeconds = 0;
            Timer2.setEnabled(false);
        }
        processMessages();
        if (m_g.StopRun)
            break;
        showRecordWhenDue();
        ready = pollReady(true);
        if (ready)
            break;
        m_waitForDemo = m_g.DemoMode;
        idleWait();
        m_waitForDemo = false;
        // The demo's wait is for the timer's tick, which the sleep handled: a
        // poll now takes the record without another pumping round.
        if (m_g.DemoMode && !m_g.StopRun)
            ready = pollReady(true);
    }
    if (m_g.StopRun) {
        stopDemoTimer();
        return;
    }
    if (m_g.DemoMode && m_demoPerTick > 1)
        --m_demoOwed; // the timer runs on for the records after this one
    else
        stopDemoTimer();

    passes += 1;
    if (passes > 4)
        m_g.GsRefresh = true;
    m_g.GsRefresh = m_g.GsRefresh || m_g.DemoMode;
    const bool gs = m_g.GsMode && m_g.TimeValue == 1 && !m_g.SpectrumMode;
    if (gs)
        m_hw.c_voltage();
    if (!runningShown)
        setStatus(QStringLiteral("Running"));
    runningShown = true;
    // The screen keeps showing the last record it drew until this one's
    // frame: how to draw this one is kept for then.
    const RecordView view{
        interpModeFor(timeDown("0.2us"), timeDown("0.1us"), GsButtons[3]->isDown(), m_g.GsMode, m_g.DemoMode),
        m_g.HorizScale[0], m_g.TimeValue, m_g.SpectrumMode};
    m_g.AcqCtrlB = 0;
    Set220();
    if (m_g.DemoMode)
        luedemo();
    else if (m_g.SpectrumMode || m_g.TimeValue > 1)
        m_hw.LueData_220();
    else
        m_hw.LueData_220_f();
    set_trig_correction(collected, corrections);
    m_g.AcqCtrlA = 0;
    m_g.AcqCtrlB = 1;
    Set220();
    m_g.AcqCtrlA = 1;
    m_g.AcqCtrlB = 1;
    Set_DACs();

    if (m_s.MeasureCount > 5 || m_g.TimeValue > 1000000) {
        m_pacer.measurementDue();
        m_s.MeasureCount = 0;
        if (m_g.ExtendCalTime)
            callEntry(m_entries.extendedCalPass);
    }
    m_s.MeasureCount = static_cast<uint8_t>(m_s.MeasureCount + 1);
    if (m_g.SpectrumMode) {
        spectrumPass(false);
        m_g.FftRestart = false;
    }
    recordFileTexts();
    if (!gs || m_g.GsRefresh) {
        SaveShareData();
        m_recordView = view;
        m_pacer.recordTaken();
    }
    if (!m_g.SpectrumMode)
        m_g.SaveDataReady = !m_g.FileData;
    if (passes > 4) {
        m_g.GsRefresh = false;
        passes = 0;
    }
    showRecordWhenDue();
}

void TForm1::showRecord(bool lastFrame)
{
    if (m_recordView.spectrum != m_g.SpectrumMode) {
        // The mode changed under it: the change drew its own samples.
        m_pacer.drop();
        return;
    }
    poisto();
    m_s.InterpMode = m_recordView.interp;
    if (!m_g.SpectrumMode) {
        m_s.DrawZoom = m_recordView.zoom;
        m_g.ShownTimeValue = m_recordView.timeValue;
    }
    if (m_pacer.measureWith(lastFrame)) {
        measureStep();
        m_pacer.measured();
    }
    piirrot();
    m_pacer.shown(m_hw.nowMs());
}

void TForm1::showRecordWhenDue()
{
    if (m_pacer.due(m_hw.nowMs()))
        showRecord(false);
}

void TForm1::endRunScreen()
{
    // Whatever stopped Run, the screen and its readouts show the last record.
    if (m_pacer.unshown()) {
        showRecord(true);
    } else if (m_pacer.unmeasured()) {
        measureStep();
        m_pacer.measured();
    }
}

void TForm1::singleClick(Writer who)
{
    if (!mayWrite(who, Setting::RunSingle)) {
        SpeedButtonSingle->setDown(false);
        return;
    }
    m_g.FileDataShown = m_g.FileData;
    if (!m_g.FileData)
        m_g.FileZeroCh1 = 10000;
    if (!m_g.FileData)
        forgetDataFile();
    m_g.FftRestart = true;
    if (!SpeedButtonSingle->isDown()) {
        m_g.StopSingle = true;
        m_g.StopRun = true;
        setStatus(QStringLiteral("Stopped"));
        return;
    }
    if (!m_g.Calibrating) {
        positionChange(1, who);
        positionChange(2, who);
    }
    asetus(QString(), 0);
    m_g.StopRun = true;
    SpeedButtonRun->setDown(false);
    putsataanko();
    Reset2200();
    m_g.StopSingle = false;
    m_g.AcqIdle = false;
    // A Single started while this one waits (directly or inside a Run that
    // stopped it) clears StopSingle for itself; this wait stays ended.
    const uint32_t single = ++m_singleGeneration;
    const auto stopSingle = [this, single] { return m_g.StopSingle || m_singleGeneration != single; };
    // Only this Single has the limit, not one started while it waits.
    const std::optional<int64_t> deadline = m_singleDeadline;
    m_singleDeadline.reset();
    const auto timedOut = [this, &deadline] { return deadline && m_hw.nowMs() >= *deadline; };

    bool stopped = false;
    m_singleTimedOut = false;
    if (!m_g.FileData) {
        setStatus(m_g.TrigOff == 0 ? QStringLiteral("Waiting for trigger") : QStringLiteral("Acquiring data"));
        bool ready = false;
        while (!ready && !stopSingle()) {
            processMessages();
            if (stopSingle())
                break;
            ready = pollReady(false);
            if (!ready) {
                if (timedOut()) {
                    m_singleTimedOut = true;
                    break;
                }
                idleWait();
            }
        }
        stopped = !ready;
    }
    if (!stopped) {
        setStatus(m_g.TrigOff == 0 ? QStringLiteral("Trigged") : QStringLiteral("Ready"));
        poisto();
        // Single never runs in the 1GS/s mode; the demo test is not made here.
        m_s.InterpMode = interpModeFor(timeDown("0.2us"), timeDown("0.1us"), GsButtons[3]->isDown(), m_g.GsMode, false);
        if (!m_g.SpectrumMode) {
            m_s.DrawZoom = m_g.HorizScale[0];
            m_g.ShownTimeValue = m_g.TimeValue;
        }
        m_g.AcqCtrlB = 0;
        Set220();
        if (!m_g.FileData) {
            if (m_g.DemoMode)
                luedemo();
            else
                m_hw.LueData_220();
        }
        m_g.AcqCtrlB = 1;
        Set220();
        measureStep();
        if (m_g.SpectrumMode)
            spectrumPass(true);
        recordFileTexts();
        SaveShareData();
        piirrot();
        // This record replaced any a Run below had not shown yet.
        m_pacer.drop();
        m_pacer.measured();
        if (!m_g.SpectrumMode)
            m_g.SaveDataReady = !m_g.FileData;
    }
    SpeedButtonSingle->setDown(false);
    m_singleAcquired = !stopped;
    // A Run loop below this one that was pressed again goes on: still busy.
    m_g.AcqIdle = m_runDepth == 0;
}

bool TForm1::limitedSingle(int64_t limitMs, Writer who)
{
    m_singleAcquired = false;
    const int64_t now = m_hw.nowMs();
    m_singleDeadline = limitMs > INT64_MAX - now ? INT64_MAX : now + limitMs;
    SpeedButtonSingle->setDown(true);
    singleClick(who);
    m_singleDeadline.reset();
    return m_singleAcquired;
}

void TForm1::Timer2Timer()
{
    m_s.NoTrigSeconds = static_cast<uint8_t>(m_s.NoTrigSeconds + 1);
}

void TForm1::Timer4Timer()
{
    m_s.DemoTicks = static_cast<uint16_t>(m_s.DemoTicks + 1);
    // Records owed pile up no further than two ticks' worth: after a long
    // stall (a dialog in the pump) the pace goes on, without a burst.
    m_demoOwed = std::min(m_demoOwed + m_demoPerTick, 2 * m_demoPerTick);
}
