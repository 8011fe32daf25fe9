// The oscilloscope window: volts/div, coupling, channel on/off, position,
// and asetus, where every channel, time-base and trigger change ends.

#include "tform1.h"

#include "channels.h"
#include "globals.h"

#include "hardware/scopehardware.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

// Carries volts/div, coupling, on/off and position changes to the hardware settings and the
// screen. The setters ask mayWrite(), write through m_g.Door and then refresh: volts/div and
// coupling through asetus(), position with its own Set_DACs() call. SpeedButtonCh1 and
// SpeedButtonCh2 are down when their channel is off, while CH1on and CH2on show the opposite, so
// each handler ends by setting them again. Things on the screen are taken off in their old state
// before that state changes, and drawn again afterwards.
void TForm1::asetus(const QString &text, uint8_t channel)
{
    // Channel 0 stands for a change that belongs to neither channel: the history restarts and both
    // volts/div texts stay. For channel 1 or 2 it restarts only when that channel is the trigger
    // source, 16 for CH1 and 0 for CH2.
    if (channel == 0)
        m_g.HistoryFillCount = 0;
    putsataanko();
    if (m_g.SpectrumMode)
        kursoridb();
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int L = m_display.ScreenLeft;
    if (channel == 1) {
        if (m_g.TrigSource == 16)
            m_g.HistoryFillCount = 0;
        // Erases the old text by writing it in the background colour, so it has to come before
        // VoltsDivTextCh1 is replaced.
        m_display.TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, bg, 3);
        // The bare text is kept without the '~' because couplingClick() passes it in again. With
        // AC, "15V" is shown as "15V~"; a later change to DC starts from "15V" and drops the mark.
        m_s.BareVoltsCh1 = slotText(text);
        QString shown = m_s.BareVoltsCh1;
        if (m_g.CouplingCh1->AC == 1)
            shown += QLatin1Char('~');
        m_s.VoltsDivTextCh1 = slotText(shown);
        if (m_g.Ch1On)
            m_display.TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, m_g.ScopeColors[ColCh1], 3);
    } else if (channel == 2) {
        if (m_g.TrigSource == 0)
            m_g.HistoryFillCount = 0;
        m_display.TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, bg, 3);
        m_s.BareVoltsCh2 = slotText(text);
        QString shown = m_s.BareVoltsCh2;
        if (m_g.CouplingCh2->AC == 1)
            shown += QLatin1Char('~');
        m_s.VoltsDivTextCh2 = slotText(shown);
        if (m_g.Ch2On) {
            m_display.TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, m_g.ScopeColors[ColCh2], 3);
            // Written over the text just drawn, so the inverted channel ends up in the ColMath2
            // colour.
            if (m_s.Math.invertShown())
                m_display.TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, m_g.ScopeColors[ColMath2], 3);
        }
    }
    Set_DACs();
    m_g.FftRestart = true;
    m_g.PhaseSlotFresh.fill(0);
    if (m_g.DemoMode)
        tee_demo();
    // With the RMS value switched off, its last text is wiped with the background colour; the dBm
    // text below is treated alike.
    if (!m_g.RmsOn)
        m_display.TulostaTeksti(m_s.RmsText, L + 370, bg, m_display.TextLineY);
    if (!m_g.DbmOn)
        m_display.TulostaTeksti(m_s.DbmText, L + 455, bg, m_display.TextLineY);
    refreshImage();
}

void TForm1::voltsDivClick(int channel, int row, Writer who)
{
    // The row must be checked first, as it indexes both kVoltsDivRows and the channel's buttons
    // without a further test.
    if (row < 0 || row >= static_cast<int>(kVoltsDivRows.size()) || (channel != 1 && channel != 2))
        return;
    if (!mayWrite(who, channel == 1 ? Setting::VoltsCh1 : Setting::VoltsCh2))
        return;
    const VoltsDivRow &r = kVoltsDivRows[row];
    const bool one = channel == 1;
    // Remembers, per channel, that the user changed the range while something held the
    // acquisition. Other writers do not set it.
    if (who == Owner::User && m_g.Owners.held(Ownership::Acquisition))
        m_voltsSetUnderRun[size_t(channel - 1)] = true;
    (one ? VoltsCh1 : VoltsCh2)[row]->setDown(true);
    // The range code and the range offset are both stored before asetus(), which calls Set_DACs().
    m_g.Door.setVolts(who, channel, r.code);
    (one ? m_g.RangeOffsCh1 : m_g.RangeOffsCh2) = rangeOffset(m_g.CalOffsets, r.offset, channel);
    asetus(QString::fromLatin1(r.caption), static_cast<uint8_t>(channel));
    kursorivoltit();
    if (one)
        callEntry(m_entries.bodeRange, QString::fromLatin1(r.caption));
}

void TForm1::couplingClick(int channel, CouplingKind kind, Writer who)
{
    const bool one = channel == 1;
    if (!mayWrite(who, one ? Setting::CouplingCh1 : Setting::CouplingCh2))
        return;
    SpeedButton *own =
        one ? (kind == CouplingKind::AC ? SpeedButton_ac1
                                        : (kind == CouplingKind::DC ? SpeedButton_dc1 : SpeedButton_gnd1))
            : (kind == CouplingKind::AC ? SpeedButton__ac2
                                        : (kind == CouplingKind::DC ? SpeedButton_dc2 : SpeedButton_gnd2));
    own->setDown(true);
    const uint8_t source = one ? 16 : 0;
    // The trigger is touched only if it is wanted and depends on this channel. Source 1 passes the
    // test for either channel.
    if (m_g.TrigWanted && own->isDown() && (m_g.TrigSource == source || m_g.TrigSource == 1)) {
        if (kind == CouplingKind::GND) {
            // Off while grounded; the wish comes back with AC or DC.
            const bool wanted = m_g.TrigWanted;
            SpeedButton8->setDown(true);
            triggerOnOff(false, who);
            // Put back after triggerOnOff(), so that the next AC or DC click still passes the
            // TrigWanted test above and switches the trigger on again.
            m_g.TrigWanted = wanted;
        } else {
            SpeedButton7->setDown(true);
            triggerOnOff(true, who);
        }
    }
    Coupling c = one ? m_g.CouplingCh1 : m_g.CouplingCh2;
    if (kind == CouplingKind::AC) {
        c.AC = 1;
        c.NotGnd = 1;
    } else if (kind == CouplingKind::DC) {
        c.AC = 0;
        c.NotGnd = 1;
    } else {
        // AC is left as it was: going from AC to GND gives AC = 1 with NotGnd = 0, and the
        // volts/div text keeps its '~'.
        c.NotGnd = 0;
    }
    m_g.Door.setCoupling(who, channel, c);
    Set220();
    asetus(one ? m_s.BareVoltsCh1 : m_s.BareVoltsCh2, static_cast<uint8_t>(channel));
}

void TForm1::SpeedButtonCh1Click()
{
    if (m_g.SpectrumMode) {
        // One channel is analysed: the other one takes the opposite state.
        SpeedButtonCh2->setDown(!SpeedButtonCh1->isDown());
        // The other channel is handled first and the clicked one last; SpeedButtonCh2Click() has
        // the two calls the other way round for the same reason.
        ch2_fft();
        ch1_fft();
        CH2on->setDown(!SpeedButtonCh2->isDown());
    } else {
        ch1_dso();
    }
    CH1on->setDown(!SpeedButtonCh1->isDown());
}

void TForm1::SpeedButtonCh2Click()
{
    if (m_g.SpectrumMode) {
        SpeedButtonCh1->setDown(!SpeedButtonCh2->isDown());
        ch1_fft();
        ch2_fft();
        CH1on->setDown(!SpeedButtonCh1->isDown());
    } else {
        ch2_dso();
    }
    CH2on->setDown(!SpeedButtonCh2->isDown());
}

void TForm1::ch1_dso()
{
    channelDso(1);
}

void TForm1::ch2_dso()
{
    channelDso(2);
}

// Brings the trace in line with the channel's button and returns true if the channel is off.
// piirra() is called both to remove and to draw a trace, so the drawn flag must tell what is on
// the screen: one call too many would undo the previous one. beforeDraw may be empty and runs only
// when a trace not yet on the screen is about to be drawn.
bool TForm1::showOrHideTrace(int channel, const std::function<void()> &beforeDraw)
{
    const bool one = channel == 1;
    putsataanko();
    const bool off = (one ? SpeedButtonCh1 : SpeedButtonCh2)->isDown();
    bool &drawn = one ? m_s.Ch1Drawn : m_s.Ch2Drawn;
    if (off) {
        if (drawn) {
            piirra(channel);
            drawn = false;
        }
    } else {
        if (!drawn) {
            if (beforeDraw)
                beforeDraw();
            piirra(channel);
        }
        drawn = true;
    }
    return off;
}

void TForm1::channelDso(int channel)
{
    const bool one = channel == 1;
    const bool off = showOrHideTrace(channel, {});
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int L = m_display.ScreenLeft;
    const int x = L + (one ? 10 : 70);
    const QString &text = one ? m_s.VoltsDivTextCh1 : m_s.VoltsDivTextCh2;
    QLabel *label = one ? LabelCh1 : LabelCh2;
    // The voltage markers take the pen of the channel shown: erased with
    // the old one, drawn with the new one.
    kursorit();
    (one ? m_g.Ch1On : m_g.Ch2On) = !off;
    kursorit();
    if (off) {
        m_display.TulostaTeksti(text, x, bg, 3);
        // applyColours() compares the label with this same value, so the label of a hidden channel
        // is not recoloured.
        colourLabel(label, 8421504);
    } else {
        uint32_t colour = m_g.ScopeColors[one ? ColCh1 : ColCh2];
        if (!one && m_s.Math.invertShown())
            colour = m_g.ScopeColors[ColMath2];
        m_display.TulostaTeksti(text, x, colour, 3);
        colourLabel(label, colour);
    }
    refreshImage();
    rms_out();
    kursorivoltit();
}

void TForm1::channelOn(int channel)
{
    // Called once before and once after the change, so the first call still works with the old
    // channel states.
    m_display.y_viivat();
    if (channel == 1) {
        SpeedButtonCh1->setDown(!CH1on->isDown());
        SpeedButtonCh1Click();
    } else {
        SpeedButtonCh2->setDown(!CH2on->isDown());
        SpeedButtonCh2Click();
    }
    // Both are set again, because in spectrum mode switching one channel also switches the other.
    CH1on->setDown(!SpeedButtonCh1->isDown());
    CH2on->setDown(!SpeedButtonCh2->isDown());
    m_display.y_viivat();
    m_g.FftRestart = true;
}

void TForm1::CH1onClick()
{
    channelOn(1);
}

void TForm1::CH2onClick()
{
    channelOn(2);
}

void TForm1::positionChange(int channel, Writer who)
{
    const bool one = channel == 1;
    if (!mayWrite(who, one ? Setting::PositionCh1 : Setting::PositionCh2)) {
        // The bar shows what the hardware has.
        QSlider *bar = one ? TrackBar1 : TrackBar2;
        // Without the blocker, setValue() would emit valueChanged() as if the bar had been moved
        // again.
        const QSignalBlocker quiet(bar);
        bar->setValue(one ? m_g.PositionCh1 : m_g.PositionCh2);
        return;
    }
    if (m_g.TrigSource == (one ? 16 : 0))
        m_g.HistoryFillCount = 0;
    const int position = (one ? TrackBar1 : TrackBar2)->value();
    callEntry(m_entries.recorderPosition, channel, position);
    // The line is handled here with the old position and again after Set_DACs() with the new one,
    // so setPosition() has to stay between the two calls.
    one ? m_display.y1_viiva() : m_display.y2_viiva();
    m_g.Door.setPosition(who, channel, position);
    const int32_t offs = one ? m_g.CalOffsets.offs_1 : m_g.CalOffsets.offs_2;
    // The position offset is clipped first, and the DAC value is then worked out from the clipped
    // result, so PosOffs and OffsetDac always agree.
    const int32_t corr = clippedPositionOffset(offs, one ? m_g.RangeOffsCh1 : m_g.RangeOffsCh2,
                                               one ? m_g.TimeOffsCh1 : m_g.TimeOffsCh2, position);
    (one ? m_g.PosOffsCh1 : m_g.PosOffsCh2) = corr;
    (one ? m_g.OffsetDacCh1 : m_g.OffsetDacCh2) = offsetDacValue(offs, corr);
    Set_DACs();
    if (m_g.DemoMode)
        tee_demo();
    one ? m_display.y1_viiva() : m_display.y2_viiva();
    refreshImage();
    kursorivoltit();
}
