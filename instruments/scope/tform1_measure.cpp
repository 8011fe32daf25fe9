// The oscilloscope window: the RMS and dBm readouts, the waveform
// parameters, the phase between the channels, the spectrum span text and
// the "&View" / "&Options" items that switch them. The arithmetic is in
// measurement.h and phase.h; these read the controls and the globals, call
// it and write the screen and the grid.

#include "tform1.h"

#include "globals.h"
#include "phase.h"
#include "tform_99.h"

#include "runtime/textformat.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

void TForm1::readout(const QString &text, int dx, int y, uint32_t colour)
{
    m_display.TulostaTeksti(text, m_display.ScreenLeft + dx, colour, y);
}

// ---- RMS and dBm ----

void TForm1::rms_out()
{
    if (!(m_g.RmsOn || m_g.DbmOn) || m_g.SpectrumMode)
        return;
    const MathMode &math = m_s.Math;
    RmsInput in;
    in.samples = &m_g.Samples;
    in.attCh1 = m_g.AttCh1;
    in.attCh2 = m_g.AttCh2;
    in.ch1On = m_g.Ch1On;
    in.mathSum = !math.MathPlain && math.MathSum;
    in.mathDiff = !math.MathPlain && math.MathDiff && !math.MathSum;
    const auto r = computeRms(in);
    if (!r)
        return; // a range outside the table: nothing to scale by
    if (r->math) {
        m_s.MathMvDivCh1 = r->mathMvDivCh1;
        m_s.MathMvDivCh2 = r->mathMvDivCh2;
        m_s.MathRatio = r->mathRatio;
    }
    m_g.RmsVolts = r->rmsVolts;
    m_g.DcVolts = r->dcVolts;
    m_g.RmsCounts = r->rmsCounts;
    m_g.DcMeanCounts = r->dcMeanCounts;

    const auto &c = m_g.ScopeColors;
    readout(m_s.RmsText, 370, m_display.TextLineY, c[ColBackground]);
    readout(m_s.DbmText, 455, m_display.TextLineY, c[ColBackground]);
    // Drawn in the channel colour, then once more in the math colour for a
    // math trace (the readout colour of ScopeDisplay).
    auto draw = [&](uint32_t colour) {
        if (m_g.RmsOn)
            readout(r->rmsReadout, 370, m_display.TextLineY, colour);
        if (m_g.DbmOn)
            readout(r->dbmReadout, 455, m_display.TextLineY, colour);
    };
    if (m_g.Ch1On) {
        draw(c[ColCh1]);
        if (r->math)
            draw(c[ColMath1]);
    } else {
        draw(c[ColCh2]);
        if (math.invertShown())
            draw(c[ColMath2]);
    }
    m_s.RmsText = slotText(r->rmsReadout);
    m_s.DbmText = slotText(r->dbmReadout);
    refreshImage();
}

void TForm1::rmsOfChannel()
{
    MathMode &math = m_s.Math;
    const bool plain = math.MathPlain;
    math.MathPlain = true;
    rms_out();
    math.MathPlain = plain;
}

// ---- Waveform parameters ----

ChannelMeasureInput TForm1::measureInput(int channel)
{
    const bool one = channel == 1;
    const std::vector<int32_t> &buffer = m_g.SpectrumMode ? m_g.SpectrumSamples : m_g.Samples;
    ChannelMeasureInput in;
    in.samples = channelSamples(buffer, one ? InstrumentGlobals::kHalf : 0);
    in.attCode = one ? m_g.AttCh1 : m_g.AttCh2;
    // A loaded file's zero levels hold while its CH1 zero is set: Run
    // clears only that one.
    const bool fileZero = m_g.FileZeroCh1 != 10000 && (one || m_g.FileZeroCh2 != 10000);
    in.zeroRef = 255 - (fileZero ? (one ? m_g.FileZeroCh1 : m_g.FileZeroCh2) : (one ? m_g.ZeroCh1 : m_g.ZeroCh2));
    in.timeCode = m_g.TimeCode;
    in.timeValue = m_g.TimeValue;
    in.gsMode = m_g.GsMode;
    in.demoMode = m_g.DemoMode;
    in.fftFreq = [this, channel] { return FFT_freq(channel); };
    return in;
}

void TForm1::measure()
{
    TForm_99 *w = m_g.Form_99;
    if (!w || !w->isVisible())
        return;
    const auto ticked = w->tickedRows();
    const bool ch1 = w->CH1M->isChecked();
    const bool ch2 = w->CH2M->isChecked();
    if (ch1) {
        const auto texts = measureChannel(measureInput(1), ticked, m_timing);
        for (int row = 1; row < kPhaseRow; ++row)
            if (row != 14)
                w->setCell(1, row, texts[row]);
    } else {
        for (int row = 1; row <= kPhaseRow; ++row)
            w->setCell(1, row, QString());
    }
    if (ticked[kPhaseRow] && (ch1 || ch2)) {
        const double p = calculate_phase();
        w->setCell(1, kPhaseRow, ch1 ? rt::fixed(p, 1, 2) + QStringLiteral(" deg") : QString());
        // 0 - p: no "-0.0" for a phase of 0.
        w->setCell(2, kPhaseRow, ch2 ? rt::fixed(0.0 - p, 1, 2) + QStringLiteral(" deg") : QString());
    } else {
        w->setCell(1, kPhaseRow, QString());
        w->setCell(2, kPhaseRow, QString());
    }
    if (ch2) {
        measure2();
    } else {
        for (int row = 1; row <= kPhaseRow; ++row)
            w->setCell(2, row, QString());
    }
}

void TForm1::measure2()
{
    TForm_99 *w = m_g.Form_99;
    if (!w)
        return;
    const auto texts = measureChannel(measureInput(2), w->tickedRows(), m_timing);
    for (int row = 1; row < kPhaseRow; ++row)
        if (row != 14)
            w->setCell(2, row, texts[row]);
}

// ---- Phase ----

double TForm1::calculate_phase()
{
    // Scope mode: the acquisition. Spectrum mode: Samples holds the spectrum
    // levels, the acquisition is in SpectrumSamples.
    const std::vector<int32_t> &buffer = m_g.SpectrumMode ? m_g.SpectrumSamples : m_g.Samples;
    const ChannelSamples ch1 = channelSamples(buffer, InstrumentGlobals::kHalf);
    const ChannelSamples ch2 = channelSamples(buffer, 0);
    // Nothing else runs during the search, the generator's timer included:
    // its keep-alive is given from here.
    return m_phase->calculate(ch1, ch2, [this] {
        if (m_g.GenCreated)
            callEntry(m_entries.genKeepAlive);
    });
}

// ---- Span text ----

void TForm1::f_alue()
{
    const auto &c = m_g.ScopeColors;
    const QString text = spanTextFor(m_g.TimeValue);
    readout(m_s.SpanText, 452, 3, c[ColBackground]);
    readout(text, 452, 3, c[ColTimeMarker]);
    m_s.SpanText = slotText(text);
    refreshImage();
}

// ---- Menu items ----

namespace {

// Toggles a readout item and its switch; off erases the readout, the next
// rms_out draws it again after on.
template <typename Erase> void toggleReadout(QAction *item, bool &on, Erase erase)
{
    item->setChecked(!item->isChecked());
    on = item->isChecked();
    if (!on)
        erase();
}

} // namespace

void TForm1::RMSCalculation1Click()
{
    putsataanko();
    toggleReadout(RMScalculation1, m_g.RmsOn,
                  [this] { readout(m_s.RmsText, 370, m_display.TextLineY, m_g.ScopeColors[ColBackground]); });
    refreshImage();
}

void TForm1::dBmValue1Click()
{
    putsataanko();
    toggleReadout(dBmValue1, m_g.DbmOn,
                  [this] { readout(m_s.DbmText, 455, m_display.TextLineY, m_g.ScopeColors[ColBackground]); });
    refreshImage();
}

void TForm1::SampleRate1Click()
{
    SampleRate1->setChecked(!SampleRate1->isChecked());
    m_g.RateOn = SampleRate1->isChecked();
    if (m_g.RateOn)
        readout(m_s.RateText, 352, 3, m_g.ScopeColors[ColTimeMarker]);
    else
        readout(m_s.ShownRateText, 352, 3, m_g.ScopeColors[ColBackground]);
    refreshImage();
}

void TForm1::HFReject1Click()
{
    m_g.HistoryFillCount = 0;
    HFReject1->setChecked(!HFReject1->isChecked());
    m_g.NoiseReject = HFReject1->isChecked();
}

void TForm1::MoreData1Click()
{
    TForm_99 *w = m_g.Form_99;
    if (!w)
        return;
    w->setVisible(!w->isVisible());
    MoreData1->setChecked(w->isVisible());
}

void TForm1::View1Click()
{
    SampleRate1->setEnabled(!m_g.SpectrumMode);
    MoreData1->setChecked(m_g.Form_99 && m_g.Form_99->isVisible());
}

void TForm1::Options1Click()
{
    FFTWindow1->setEnabled(m_g.SpectrumMode);
    FFTOptions1->setEnabled(m_g.SpectrumMode);
}
