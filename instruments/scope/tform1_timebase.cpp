// The oscilloscope window: time base, 1GS/s mode and horizontal position.

#include "tform1.h"

#include "globals.h"
#include "timebase.h"

#include <QScrollBar>
#include <QSignalBlocker>

// Turns a chosen time/div into sampling settings, a trace position and a redrawn screen.
// timeBaseClick and gsClick read a table row, write its values through m_g.Door and into
// HorizScale and the offsets, and then call AsetaAika, which works from those globals and so has
// to come after them. ms220on and ms220off set GsMode before that, because AsetaAika tests it. The
// scroll bar handler uses the same HorizScale pair to move TraceStart, erasing the traces before
// it changes it.
void TForm1::timeBaseClick(int row, Writer who)
{
    if (row < 0 || row >= kTimeBaseCount || !mayWrite(who, Setting::TimeBase))
        return;
    const TimeBaseRow &r = kTimeBaseRows[row];
    ms220off(who);
    // The 6MHz row has no rate text, so the text of the previous time base stays.
    if (r.rateText)
        m_s.RateText = QString::fromLatin1(r.rateText);
    if (SpeedButton *own = timeBaseButton(row))
        own->setDown(true);
    m_g.Door.setTimeValue(who, r.timeValue);
    m_g.Door.setTimeCode(who, r.timeCode);
    m_g.HorizScale[0] = r.magnification;
    const auto [o1, o2] = timeOffsets(m_g.CalOffsets, r.offset);
    m_g.TimeOffsCh1 = o1;
    m_g.TimeOffsCh2 = o2;
    asetus(QString(), 0);
    AsetaAika(static_cast<uint8_t>(r.interp), QString::fromLatin1(r.text));
}

SpeedButton *TForm1::timeBaseButton(int row) const
{
    if (row < 0 || row >= kTimeBaseCount)
        return nullptr;
    const TimeBaseRow &r = kTimeBaseRows[row];
    const QString caption = r.caption ? QString::fromLatin1(r.caption) : QString();
    if (caption == QLatin1String("2us") || caption == QLatin1String("1us") || caption == QLatin1String("0.5us"))
        return TimeDivButtons[row];
    if (caption == QLatin1String("0.2us"))
        return nullptr;
    // gsClick runs this row in demo mode; null keeps that call from pressing the 0.1us button.
    if (caption == QLatin1String("0.1us"))
        return m_g.DemoMode ? nullptr : TimeDivButtons[row];
    if (!r.caption)
        return m_g.SpectrumMode ? RangeButtons[row] : nullptr;
    return m_g.SpectrumMode ? RangeButtons[row] : TimeDivButtons[row];
}

// Applies again the row whose button is down. Spectrum mode looks only at RangeButtons; otherwise
// a time/div button wins over a 1GS/s one, and with none down nothing changes.
void TForm1::applyShownTimeBase(Writer who)
{
    const auto down = [](const std::vector<SpeedButton *> &buttons) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] && buttons[i]->isDown())
                return int(i);
        return -1;
    };
    if (m_g.SpectrumMode) {
        if (const int row = down(RangeButtons); row >= 0)
            timeBaseClick(row, who);
    } else if (const int row = down(TimeDivButtons); row >= 0) {
        timeBaseClick(row, who);
    } else if (const int gs = down(GsButtons); gs >= 0) {
        gsClick(gs, who);
    }
}

void TForm1::gsClick(int row, Writer who)
{
    if (row < 0 || row >= static_cast<int>(kGsRows.size()) || !mayWrite(who, Setting::TimeBase))
        return;
    const GsRow &r = kGsRows[row];
    ms220on(who);
    m_s.RateText = QStringLiteral("1GS/s");
    m_g.Door.setTimeCode(who, 0);
    const bool last = row == 3;
    if (!last)
        m_g.HorizScale[0] = r.magnification;
    m_g.TimeOffsCh1 = m_g.CalOffsets.f5us_offs1;
    m_g.TimeOffsCh2 = m_g.CalOffsets.f5us_offs2;
    asetus(QString(), 0);
    m_g.Door.setTimeValue(who, 1);
    AsetaAika(static_cast<uint8_t>(r.interp), QString::fromLatin1(r.text));
    // ".02us" takes its magnification only after the time base is applied.
    if (last)
        m_g.HorizScale[0] = r.magnification;
    if (m_g.DemoMode && !m_g.FileDataShown) {
        // The demo shows the 1GS/s time bases as 50 MS/s samples interpolated.
        timeBaseClick(19, who); // "0.1us"
        // timeBaseClick has just cleared GsMode and written its own row's rate and time value, so
        // all three are set again before the second AsetaAika.
        m_g.Door.setGsMode(who, true);
        m_s.RateText = QStringLiteral("1GS/s");
        m_g.Door.setTimeValue(who, 1);
        AsetaAika(static_cast<uint8_t>(r.demoInterp), QString::fromLatin1(r.text));
    }
}

void TForm1::ms220on(Writer who)
{
    // Already on: the trigger is not switched again and the notice does not reappear.
    if (m_g.GsMode)
        return;
    SpeedButton7->setDown(true);
    triggerOnOff(true, who);
    m_g.Door.setGsMode(who, true);
    Autoset1->setEnabled(false);
    Autoset2->setEnabled(false);
    if (!m_g.NoNoteNow)
        callEntry(m_entries.showGsNotice);
}

void TForm1::ms220off(Writer who)
{
    m_g.Door.setGsMode(who, false);
    Autoset1->setEnabled(true);
    Autoset2->setEnabled(true);
    SpectrumButton->setEnabled(true);
}

// Callers set TimeValue, HorizScale[0] and RateText first. In spectrum mode interp and text are
// not used; otherwise labels, zoom, trace start and scroll range are worked out anew.
void TForm1::AsetaAika(uint8_t interp, const QString &text)
{
    putsataanko();
    poisto();
    callEntry(m_entries.redrawNote);
    m_s.InterpMode = 0;
    if (m_g.SpectrumMode) {
        f_alue();
        kursoritaajuus();
        // The spectrum on the screen still belongs to this time base.
        if (m_spectrum.FftTimeValue == m_g.TimeValue)
            piirrot();
    } else {
        const uint32_t marker = m_g.ScopeColors[ColTimeMarker];
        const uint32_t bg = m_g.ScopeColors[ColBackground];
        const int L = m_display.ScreenLeft;
        // The old text is painted over in the background colour, so TimeDivText must still hold
        // what is on screen at this point.
        m_display.TulostaTeksti(m_s.TimeDivText, L + 452, bg, 3);
        m_s.TimeDivText = slotText(text);
        m_display.TulostaTeksti(m_s.TimeDivText, L + 452, marker, 3);
        // RateText already holds the new rate, so the one to erase is kept apart in ShownRateText.
        m_display.TulostaTeksti(m_s.ShownRateText, L + 352, bg, 3);
        if (m_g.RateOn)
            m_display.TulostaTeksti(m_s.RateText, L + 352, marker, 3);
        m_s.ShownRateText = slotText(m_s.RateText);
        m_g.HorizScale[1] = interp;
        m_s.DrawZoom = zoomFor(m_g.TimeValue, m_g.ShownTimeValue, m_g.HorizScale[0]);
        // Needs the HorizScale[1] written just above: 10 and 2 give 10 / (2 * 5) = 1.0.
        const double f = scrollFactor(m_g.HorizScale, false);
        m_g.TraceStart = traceStartFor(ScrollBar2->value(), f);
        // At other zooms the traces stay erased. The 100 that zoomFor returns for huge ratios is
        // refused here as well.
        if (m_s.DrawZoom > 0.999 && m_s.DrawZoom < 80)
            piirrot();
        const auto [lo, hi] = scrollRange(f);
        {
            // Moving the range may move the position; its handler redraws.
            ScrollBar2->setRange(lo, hi);
        }
        kursoriaika();
        SpectrumButton->setEnabled(true);
        // 250 is shared by the rows from 5us to 0.1us, and 1 is what gsClick sets. Traces drawn
        // above with InterpMode 0 are erased before the mode changes.
        if (m_g.TimeValue == 250 || m_g.TimeValue == 1) {
            poisto();
            m_s.InterpMode =
                interpModeFor(timeDown("0.2us"), timeDown("0.1us"), GsButtons[3]->isDown(), m_g.GsMode, m_g.DemoMode);
            if (m_g.TimeValue == 1)
                SpectrumButton->setEnabled(false);
            if (m_s.DrawZoom > 0.999 && m_s.DrawZoom < 80)
                piirrot();
        }
    }
    m_g.FftRestart = true;
    if (!m_g.SpectrumMode && m_g.GsMode && m_g.TimeValue == 1) {
        m_g.StopSingle = true;
        SpeedButtonSingle->setDown(false);
        SpeedButtonSingle->setEnabled(false);
    } else {
        SpeedButtonSingle->setEnabled(true);
    }
    if (m_g.DemoMode && !m_g.FileDataShown)
        tee_demo();
    SpeedButton005us->setEnabled(timeDown("0.2us") || timeDown("0.1us"));
    // The labels are drawn even where the old traces are not: the screen
    // shows the time base set.
    refreshImage();
}

void TForm1::SpeedButton005usClick()
{
    poisto();
    m_s.LinearInterp = SpeedButton005us->isDown();
    piirrot();
    setStatus(m_s.LinearInterp ? QStringLiteral("Linear interpolation") : QStringLiteral("Sine interpolation"));
}

void TForm1::ScrollBar2Change()
{
    if (!m_created)
        return;
    if (SpeedButton23->isDown())
        m_g.ScopeClearPending = true;
    m_g.HistoryFillCount = 0;
    putsataanko();
    if (m_s.DrawZoom <= 0.999)
        return;
    // Erase while TraceStart still describes the traces on screen.
    poisto();
    const double f = scrollFactor(m_g.HorizScale, m_g.SpectrumMode);
    m_g.TraceStart = traceStartFor(ScrollBar2->value(), f);
    piirrot();
}

void TForm1::SpeedButton24Click()
{
    {
        const QSignalBlocker quiet(ScrollBar2); // one redraw, below
        if (m_g.SpectrumMode)
            ScrollBar2->setValue(0);
        else
            ScrollBar2->setValue(triggerPointPosition(downTimeCaption().toLatin1().constData()));
    }
    // Called directly, so the handler runs even when the position did not change. In spectrum mode
    // position 0 gives (0 - 32) * 32 + 1024 = 0, which traceStartFor raises to 1.
    ScrollBar2Change();
}
