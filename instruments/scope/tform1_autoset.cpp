// The oscilloscope window: AUTOSET. It finds a range, a time base and a
// trigger level for one channel by pressing the window's own buttons and
// looking at each acquisition, then starts Run. Each acquisition is a
// Single of its own ("Single" down, its handler run); with the hardware the
// Single's trigger wait is limited, so a silent instrument ends the search
// instead of hanging it behind the disabled window. The rules are in
// autoset.cpp.

#include "tform1.h"

#include "autoset.h"
#include "channels.h"
#include "globals.h"
#include "timebase.h"

#include "hardware/scopehardware.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

void TForm1::autosetTimeBase(const char *caption)
{
    const int row = timeBaseIndex(caption);
    if (row < 0)
        return;
    if (TimeDivButtons[row])
        TimeDivButtons[row]->setDown(true);
    timeBaseClick(row, UserKey{});
}

bool TForm1::autosetAcquire()
{
    if (m_autosetStop)
        return false;
    if (!m_g.DemoMode)
        return limitedSingle(autoset::acquisitionLimitMs(m_g.TimeValue, ScopeHardware::kReadBytesTimeoutMs)) &&
               !m_autosetStop;
    SpeedButtonSingle->setDown(true);
    SpeedButtonSingleClick();
    return !m_g.StopSingle && !m_autosetStop;
}

void TForm1::autosetEnd(int channel, bool keptCh1Off)
{
    Panel1->hide();
    setEnabled(true);
    if (channel == 2) {
        SpeedButtonCh1->setDown(keptCh1Off);
        SpeedButtonCh1Click();
    }
}

void TForm1::autosetChannel(int channel)
{
    // A second AUTOSET while one runs (from a remote command, say) is
    // ignored; one is done once it presses Run.
    if (m_autosetRunning)
        return;
    if (m_g.HwTestFailed && !m_g.DemoMode)
        return;
    const bool one = channel == 1;
    m_autosetRunning = true;
    m_autosetStop = false;
    Panel1->show();
    Panel1->raise();
    setEnabled(false);
    processMessages();

    SpeedButton8->setDown(true);
    SpeedButton8Click();
    SpeedButton *ac = one ? SpeedButton_ac1 : SpeedButton__ac2;
    ac->setDown(true);
    couplingClick(channel, CouplingKind::AC, UserKey{});
    const bool keptCh1Off = SpeedButtonCh1->isDown();
    if (!one) {
        SpeedButtonCh1->setDown(true);
        SpeedButtonCh1Click();
    }
    SpeedButton *off = one ? SpeedButtonCh1 : SpeedButtonCh2;
    off->setDown(false);
    one ? SpeedButtonCh1Click() : SpeedButtonCh2Click();
    voltsDivClick(channel, voltsDivIndex("15V"), UserKey{});
    autosetTimeBase("2ms");
    (one ? TrackBar1 : TrackBar2)->setValue(0);

    bool ok = true;
    auto abandon = [&] {
        autosetEnd(channel, keptCh1Off);
        m_autosetRunning = false;
        // A close that waited for us says so; a silent instrument is told.
        if (!m_autosetStop && !m_g.DemoMode)
            m_dialogs.noHardware();
    };
    auto att = [&] { return one ? m_g.AttCh1 : m_g.AttCh2; };

    // Amplitude: as sensitive as the record allows without clipping.
    for (int pass = 0; pass < 10; ++pass) {
        if (!(ok = autosetAcquire()))
            break;
        autoset::MinMax m = autoset::minMax(m_g.Samples, channel);
        const bool rms = m_g.RmsOn;
        m_g.RmsOn = true;
        rms_out();
        m_g.RmsOn = rms;
        if (!m.clipped()) {
            const int row = autoset::moreSensitiveRow(att());
            if (row >= 0)
                voltsDivClick(channel, row, UserKey{});
        }
        if (!(ok = autosetAcquire()))
            break;
        m = autoset::minMax(m_g.Samples, channel);
        const bool done = m.max > 192 || m.min < 64;
        if (m.clipped()) {
            const int row = autoset::lessSensitiveRow(att());
            if (row >= 0)
                voltsDivClick(channel, row, UserKey{});
        }
        if (done)
            break;
    }
    if (!ok)
        return abandon();

    // Time base: a few periods on the screen.
    autosetTimeBase(m_g.DemoMode ? "20us" : "5us");
    autoset::Runs runs;
    for (int searches = 0; searches < 15;) {
        if (!(ok = autosetAcquire()))
            break;
        runs = autoset::longestRuns(m_g.Samples, channel);
        ++searches;
        const int32_t before = m_g.TimeValue;
        if (searches >= 15)
            break;
        const char *step = nullptr;
        if (runs.high > 200 || runs.low > 200)
            step = autoset::slowerTimeBase(m_g.TimeValue);
        else if (runs.high < 50 || runs.low < 50)
            step = autoset::fasterTimeBase(m_g.TimeValue);
        if (step)
            autosetTimeBase(step);
        const bool within = runs.high >= 50 && runs.high <= 200 && runs.low >= 50 && runs.low <= 200;
        if (within || m_g.TimeValue == before)
            break;
    }
    if (!ok)
        return abandon();
    if (m_g.TimeValue == 250)
        for (const char *caption : autoset::fineTimeBases(std::min(runs.high, runs.low)))
            autosetTimeBase(caption);

    // Trigger in the middle of the signal.
    if (!autosetAcquire())
        return abandon();
    const autoset::MinMax m = autoset::minMax(m_g.Samples, channel);
    if (autoset::triggerable(m)) {
        {
            const QSignalBlocker quiet(TrackBar3); // applied once, below
            TrackBar3->setValue(autoset::triggerLevel(m));
        }
        TrackBar3Change();
        SpeedButton *source = one ? SpeedButton3 : SpeedButton4;
        source->setDown(true);
        one ? SpeedButton3Click() : SpeedButton4Click();
        SpeedButton7->setDown(true);
        SpeedButton7Click();
    }

    autosetEnd(channel, keptCh1Off);
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int L = m_display.ScreenLeft;
    if (!m_g.RmsOn)
        m_display.TulostaTeksti(m_s.RmsText, L + 370, bg, m_display.TextLineY);
    if (!m_g.DbmOn)
        m_display.TulostaTeksti(m_s.DbmText, L + 455, bg, m_display.TextLineY);
    refreshImage();
    m_autosetRunning = false;
    SpeedButtonRun->setDown(true);
    SpeedButtonRunClick();
}
