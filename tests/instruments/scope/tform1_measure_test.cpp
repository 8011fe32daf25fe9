/*
 * Tests of the waveform parameters window, the RMS and dBm readouts and the View and Options
 * menus, run on a window that WindowRig starts. A typical test writes samples and settings
 * straight into the shared globals g, calls the form's calculation or clicks an item, then
 * compares table cells, state fields or screen pixels. The sample buffer holds CH2 in entries 0 to
 * 4095 and CH1 from 4096 on. The parameter table is filled only while its window is visible, so
 * tests that read measured cells open it with MoreData1Click first. Readout tests copy the picture
 * before a step, because the display draws into the same image again.
 */
#include "windowrig.h"

#include "scope/tform_99.h"
#include "instruments/support/testkeys.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

using testsupport::WindowRig;

namespace {

// CH1 a square of period 250 (50 / 200), CH2 the same a quarter later; 1ms.
void squares(InstrumentGlobals &g)
{
    for (int i = 0; i < 4096; ++i) {
        g.Samples[4096 + i] = i % 250 < 125 ? 50 : 200;
        // Adding 4096 before taking off 62 keeps the left side of % from going negative for small
        // i, where C++ would give a negative remainder.
        g.Samples[i] = (i + 4096 - 62) % 250 < 125 ? 50 : 200;
    }
    held(g.AttCh1) = held(g.AttCh2) = 29;
    g.ZeroCh1 = g.ZeroCh2 = 128;
    held(g.TimeCode) = 0x52;
    held(g.TimeValue) = 100000;
}

// Fills both halves with a sine of period 300 around 128, between 28 and 228. A positive delay
// makes CH2 lag CH1 by that many samples: 75 of 300 is a quarter period, or 90 degrees. The buffer
// must already hold 8192 entries, since nothing here resizes it.
void sines(std::vector<int32_t> &buffer, double delay)
{
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 4096; ++i) {
        buffer[4096 + i] = static_cast<int32_t>(std::lround(128 + 100 * std::sin(2 * pi * i / 300)));
        buffer[i] = static_cast<int32_t>(std::lround(128 + 100 * std::sin(2 * pi * (i - delay) / 300)));
    }
}

// A rig whose window is started and loaded with the square waves. The tests reach the parameter
// window through wave, a borrowed pointer that is not deleted here.
struct Started : WindowRig
{
    Started()
    {
        start();
        // Comes after start(), so these samples and settings stand when the test body begins,
        // whatever start() has set up.
        squares(g);
        wave = g.Form_99;
    }
    QString cell(int col, int row) const { return wave->cell(col, row); }
    TForm_99 *wave = nullptr;
};

} // namespace

TEST(WaveformWindow, LooksAsDesigned)
{
    Started rig;
    ASSERT_TRUE(rig.wave);
    EXPECT_FALSE(rig.wave->isVisible());
    EXPECT_EQ(rig.wave->windowTitle(), QStringLiteral("Waveform Parameters"));
    // On top of the oscilloscope only: its own window, not every window.
    EXPECT_FALSE(rig.wave->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NE(rig.wave->parentWidget(), nullptr);
    EXPECT_EQ(rig.wave->windowType(), Qt::Dialog);
    EXPECT_EQ(rig.wave->StringGrid1->rowCount(), 23);
    EXPECT_EQ(rig.wave->StringGrid1->columnCount(), 3);
    EXPECT_EQ(rig.wave->StringGrid1->columnWidth(0), 158);
    EXPECT_EQ(rig.wave->StringGrid1->rowHeight(5), 17);
    EXPECT_EQ(rig.cell(0, 0), QStringLiteral("Amplitude:"));
    EXPECT_EQ(rig.cell(0, 14), QStringLiteral("Timing:"));
    EXPECT_TRUE(rig.wave->CH1M->isChecked());
    EXPECT_TRUE(rig.wave->CH2M->isChecked());
    EXPECT_EQ(rig.wave->rowBox(22)->text(), QStringLiteral("Phase "));
    EXPECT_EQ(rig.wave->rowBox(5)->objectName(), QStringLiteral("CheckBox17"));
    // Row 14 is the "Timing:" heading, so it has no box and counts as not ticked; the loop below
    // expects the other rows from 1 to 22 to be ticked.
    EXPECT_FALSE(rig.wave->rowBox(14));
    for (int row = 1; row <= 22; ++row)
        EXPECT_EQ(row == 14, !rig.wave->ticked(row)) << row;
}

TEST(WaveformWindow, HiddenWindowIsLeftAlone)
{
    Started rig;
    // A marker text: if a measurement touched the hidden table, it would be overwritten, or column
    // 2 would no longer be empty.
    rig.wave->setCell(1, 3, QStringLiteral("old"));
    rig.form->measure();
    EXPECT_EQ(rig.cell(1, 3), QStringLiteral("old"));
    EXPECT_EQ(rig.cell(2, 3), QString());
    // The loops measure as well; still nothing while hidden.
    rig.run(1);
    EXPECT_EQ(rig.cell(1, 3), QStringLiteral("old"));
}

TEST(WaveformWindow, FillsBothColumnsAndFollowsItsBoxes)
{
    Started rig;
    rig.form->MoreData1Click();
    ASSERT_TRUE(rig.wave->isVisible());
    rig.form->measure();
    // Four counts below the reference at 1.5 V per 32 counts: (123 - 127) x 1.5 / 32 = -0.1875,
    // shown as -0.19.
    EXPECT_EQ(rig.cell(1, 1), QStringLiteral("-0.19 V"));
    // One period is 250 samples, so 0.500 kHz means 2 ms per period, or 8 us per sample.
    EXPECT_EQ(rig.cell(1, 21), QStringLiteral("0.500 kHz"));
    EXPECT_EQ(rig.cell(2, 21), QStringLiteral("0.500 kHz"));
    EXPECT_TRUE(rig.cell(1, 22).endsWith(QStringLiteral(" deg")));
    EXPECT_TRUE(rig.cell(2, 22).endsWith(QStringLiteral(" deg")));

    // A box click refills at once.
    rig.wave->rowBox(2)->setChecked(false);
    // setChecked() emits toggled but not clicked, so the refill may not depend on the clicked
    // signal alone.
    EXPECT_EQ(rig.cell(1, 2), QString());
    EXPECT_EQ(rig.cell(2, 2), QString());
    rig.wave->rowBox(2)->click();
    // The high level 200 is 73 counts above 127: 73 x 1.5 / 32 = 3.42.
    EXPECT_EQ(rig.cell(1, 2), QStringLiteral("3.42 V"));

    // CH1 off: its column empties, CH2's phase stays.
    rig.wave->CH1M->click();
    for (int row = 1; row <= 22; ++row)
        EXPECT_EQ(rig.cell(1, row), QString()) << row;
    EXPECT_TRUE(rig.cell(2, 22).endsWith(QStringLiteral(" deg")));
    EXPECT_EQ(rig.cell(2, 1), QStringLiteral("-0.19 V"));
    rig.wave->CH2M->click();
    for (int row = 1; row <= 22; ++row)
        EXPECT_EQ(rig.cell(2, row), QString()) << row;
    rig.wave->CH1M->click();
    // Phase needs the samples of both channels, yet CH1's cell is filled while CH2's box is off:
    // the boxes choose which columns are shown, not what is compared.
    EXPECT_EQ(rig.cell(1, 22).isEmpty(), false);
    EXPECT_EQ(rig.cell(2, 22), QString());

    // A channel switched off on the screen is measured all the same.
    rig.wave->CH2M->click();
    rig.g.Ch2On = false;
    // The table still holds the values from the click above, so the refill is asked for explicitly
    // after Ch2On changes.
    rig.wave->Button1Click();
    EXPECT_EQ(rig.cell(2, 1), QStringLiteral("-0.19 V"));

    // "Close" hides; the menu item follows on its next opening.
    rig.wave->Button2->click();
    EXPECT_FALSE(rig.wave->isVisible());
    // Called directly in place of opening the menu; closing the window by its own button need not
    // update the check mark before that.
    rig.form->View1Click();
    EXPECT_FALSE(rig.form->MoreData1->isChecked());
}

TEST(WaveformWindow, ZeroLevelsOfALoadedFile)
{
    Started rig;
    rig.form->MoreData1Click();
    // A file zero of 100 lies 28 below the 128 in ZeroCh1 and ZeroCh2, and the reference moves up
    // by as much, from 127 to 155.
    rig.g.FileZeroCh1 = 100;
    rig.g.FileZeroCh2 = 100;
    rig.form->measure();
    // Against 155: (123 - 155) x 1.5 / 32.
    EXPECT_EQ(rig.cell(1, 1), QStringLiteral("-1.50 V"));
    EXPECT_EQ(rig.cell(2, 1), QStringLiteral("-1.50 V"));
    // Run forgets the CH1 file zero only; CH2's goes with it.
    rig.g.FileZeroCh1 = 10000;
    rig.form->measure();
    EXPECT_EQ(rig.cell(1, 1), QStringLiteral("-0.19 V"));
    EXPECT_EQ(rig.cell(2, 1), QStringLiteral("-0.19 V"));
}

TEST(WaveformWindow, PhaseColumnsAndTheSpectrumBuffer)
{
    Started rig;
    rig.form->MoreData1Click();
    sines(rig.g.Samples, 75);
    rig.form->measure();
    // The number may be padded in front; SectionSkipEmpty ignores the empty fields those spaces
    // make, so field 0 is the number itself.
    const double p = rig.cell(1, 22).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toDouble();
    EXPECT_NEAR(p, 90, 1);
    EXPECT_EQ(rig.cell(2, 22).trimmed(), QStringLiteral("-") + rig.cell(1, 22).trimmed());

    // In spectrum mode Samples holds the spectrum; the acquisition is in
    // SpectrumSamples.
    held(rig.g.SpectrumMode) = true;
    // The copy gives the second buffer its full size before sines() writes to it by index.
    rig.g.SpectrumSamples = rig.g.Samples;
    sines(rig.g.SpectrumSamples, -75);
    // A flat buffer has no phase to find, so the -90 below can only come from SpectrumSamples.
    rig.g.Samples.assign(rig.g.Samples.size(), 7);
    EXPECT_NEAR(rig.form->calculate_phase(), -90, 1);
}

TEST(WaveformWindow, KeepAliveWhileTheGeneratorExists)
{
    Started rig;
    int pulses = 0;
    rig.entries.genKeepAlive = [&pulses] { ++pulses; };
    // With a flat signal the result is 0 in both calls, so the only difference between them is the
    // pulse count, which depends on GenCreated.
    rig.g.Samples.assign(rig.g.Samples.size(), 128);
    EXPECT_EQ(rig.form->calculate_phase(), 0);
    EXPECT_EQ(pulses, 0);
    rig.g.GenCreated = true;
    EXPECT_EQ(rig.form->calculate_phase(), 0);
    EXPECT_EQ(pulses, 21);
}

TEST(WaveformWindow, FastSignalAsksTheSpectrumForItsFrequency)
{
    Started rig;
    rig.form->MoreData1Click();
    // Two low samples in every five make the strongest component two cycles per five samples, not
    // one. At 50 million samples a second that is 20 MHz, while the repeat rate of the pattern is
    // only 10 MHz.
    const int pattern[] = {200, 200, 50, 200, 50};
    // The % 4096 restarts the pattern at the second half, so both channels hold the same samples
    // and must show the same frequency.
    for (int i = 0; i < 8192; ++i)
        rig.g.Samples[i] = pattern[i % 4096 % 5];
    held(rig.g.TimeCode) = 0x00;
    held(rig.g.TimeValue) = 250;
    rig.form->measure();
    EXPECT_EQ(rig.cell(1, 21), QStringLiteral("20.0 MHz"));
    EXPECT_EQ(rig.cell(2, 21), QStringLiteral("20.0 MHz"));
}

TEST(WaveformWindow, HelpAsksForItsContext)
{
    Started rig;
    QStringList asked;
    rig.wave->help = [&asked](const QString &chm, int command, int data, const QString &hlp, const QString &topic) {
        // All five arguments go into one list, so a single comparison checks their values, their
        // order and that help was asked for exactly once.
        asked << chm << QString::number(command) << QString::number(data) << hlp << topic;
        return true;
    };
    rig.wave->Button3->click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("DSO220.chm"), QStringLiteral("15"), QStringLiteral("170"),
                                  QStringLiteral("DSO220.HLP"), QStringLiteral("WaveformParameters")}));
}

TEST(WaveformWindow, GeometryIsKeptInTheSettings)
{
    // The height is the largest 32-bit int, while Qt limits a widget to 16777215 pixels; the
    // oversized setting must be cut down and not spoil the other three values.
    WindowRig rig(false, "[Wave_Parameters]\r\nTop=40\r\nLeft=30\r\nWidth=400\r\nHeight=2147483647\r\n");
    rig.start();
    const QRect r = rig.g.Form_99->geometry();
    EXPECT_EQ(r.topLeft(), QPoint(30, 40));
    EXPECT_EQ(r.width(), 400);
    EXPECT_LE(r.height(), 16777215);
    rig.g.Form_99->setGeometry(50, 60, 365, 481);
    // Closing the main form is what writes the settings, so the new geometry has to be set before
    // it and the text read after it.
    EXPECT_TRUE(rig.form->close());
    const QString ini = rig.iniText();
    EXPECT_TRUE(ini.contains(QStringLiteral("[Wave_Parameters]\r\nTop=60\r\nLeft=50\r\nWidth=365\r\nHeight=481\r\n")))
        << ini.toStdString();
}

// ---- RMS and dBm readouts ----

namespace {

// Samples alternate 8 counts either side of 128, so the mean is 128 and the RMS about it is
// exactly 8. Only CH1 is written.
void alternating(InstrumentGlobals &g)
{
    for (int i = 0; i < 4096; ++i)
        g.Samples[4096 + i] = i % 2 ? 136 : 120;
    held(g.AttCh1) = 14; // 50mV
}

} // namespace

TEST(RmsReadoutWindow, ComputesStoresAndDraws)
{
    WindowRig rig;
    rig.start();
    alternating(rig.g);
    const QImage before = rig.form->display().image().copy();
    rig.form->rms_out();
    EXPECT_EQ(rig.g.RmsVolts, 0); // both options off: nothing at all
    EXPECT_EQ(rig.form->display().image(), before);

    rig.form->RMSCalculation1Click();
    rig.form->dBmValue1Click();
    EXPECT_TRUE(rig.g.RmsOn && rig.g.DbmOn);
    EXPECT_TRUE(rig.form->RMScalculation1->isChecked());
    // Taken with both options on but nothing written yet; this is the picture that switching them
    // off must bring back.
    const QImage clean = rig.form->display().image().copy();
    rig.form->rms_out();
    // In millivolts at 50 mV per 32 counts: 8 x 50 / 32 = 12.5. The DC value uses the raw mean
    // without taking off a zero level: 128 x 50 / 32 = 200.
    EXPECT_DOUBLE_EQ(rig.g.RmsVolts, 12.5);
    EXPECT_DOUBLE_EQ(rig.g.DcVolts, 200);
    EXPECT_EQ(rig.g.DcMeanCounts, 128);
    EXPECT_DOUBLE_EQ(rig.g.RmsCounts, 8);
    EXPECT_EQ(rig.form->state().RmsText, QStringLiteral("Vrms: 12.50mV"));
    // 12.5 mV across 600 ohms is about 0.00026 mW, and ten times its decimal logarithm is -35.8.
    EXPECT_EQ(rig.form->state().DbmText, QStringLiteral("-35.8dBm"));
    EXPECT_NE(rig.form->display().image(), clean);

    // Off again: the pixels under each readout come back.
    rig.form->RMSCalculation1Click();
    rig.form->dBmValue1Click();
    EXPECT_FALSE(rig.g.RmsOn || rig.g.DbmOn);
    EXPECT_EQ(rig.form->display().image(), clean);

    // Spectrum mode: nothing changes.
    rig.form->RMSCalculation1Click();
    held(rig.g.SpectrumMode) = true;
    // An RMS value cannot be negative, so finding -1 afterwards shows that rms_out() left without
    // storing anything.
    rig.g.RmsVolts = -1;
    rig.form->rms_out();
    EXPECT_EQ(rig.g.RmsVolts, -1);
}

TEST(RmsReadoutWindow, MathTraceIsDrawnInTheMathColour)
{
    WindowRig rig;
    rig.start();
    rig.form->RMSCalculation1Click();
    for (int i = 0; i < 8192; ++i)
        rig.g.Samples[i] = i % 2 ? 100 : 140;
    held(rig.g.AttCh1) = 11;
    held(rig.g.AttCh2) = 13;
    // The flags are set directly, without the menu item, so pens and buttons stay as they were and
    // only rms_out()'s own choice of colour is tested.
    rig.form->state().Math.MathPlain = false;
    rig.form->state().Math.MathSum = true;
    rig.form->rms_out();
    EXPECT_TRUE(rig.form->state().RmsText.endsWith(QStringLiteral("V")));
    EXPECT_DOUBLE_EQ(rig.form->state().MathRatio, 0.1);
    const uint32_t math = rig.g.ScopeColors[ColMath1];
    EXPECT_EQ(rig.form->display().readoutColour(), math);
    const QImage &img = rig.form->display().image();
    bool found = false;
    const int x0 = rig.form->display().ScreenLeft + 370;
    // One pixel of exactly the math colour in the 80 columns from the readout's start is enough;
    // the test does not depend on glyph shapes.
    for (int y = rig.form->display().TextLineY; y < img.height() && !found; ++y)
        for (int x = x0; x < x0 + 80 && !found; ++x)
            found = img.pixel(x, y) == bgrToRgb(math);
    EXPECT_TRUE(found);
}

// ---- Menus ----

TEST(MeasureMenus, ItemsAndTheirStates)
{
    WindowRig rig;
    rig.start();
    EXPECT_EQ(rig.form->View1->title(), QStringLiteral("&View"));
    EXPECT_EQ(rig.form->Options1->title(), QStringLiteral("&Options"));
    EXPECT_EQ(rig.form->HFReject1->text(), QStringLiteral("Noise Reject"));

    // A nonzero count, so that the reset to 0 made by switching noise reject can be seen.
    rig.g.HistoryFillCount = 3;
    rig.form->HFReject1->trigger();
    EXPECT_TRUE(rig.g.NoiseReject);
    EXPECT_TRUE(rig.form->HFReject1->isChecked());
    EXPECT_EQ(rig.g.HistoryFillCount, 0);
    rig.form->HFReject1->trigger();
    EXPECT_FALSE(rig.g.NoiseReject);

    rig.form->SampleRate1->trigger();
    EXPECT_TRUE(rig.g.RateOn);
    EXPECT_TRUE(rig.form->SampleRate1->isChecked());

    // Emitting aboutToShow stands for opening the menu, which is when its items take their enabled
    // and checked states from the current mode and windows.
    emit rig.form->View1->aboutToShow();
    EXPECT_TRUE(rig.form->SampleRate1->isEnabled());
    EXPECT_FALSE(rig.form->MoreData1->isChecked());
    rig.form->MoreData1->trigger();
    EXPECT_TRUE(rig.g.Form_99->isVisible());
    emit rig.form->View1->aboutToShow();
    EXPECT_TRUE(rig.form->MoreData1->isChecked());
    rig.form->MoreData1->trigger();
    EXPECT_FALSE(rig.g.Form_99->isVisible());
    emit rig.form->View1->aboutToShow();
    EXPECT_FALSE(rig.form->MoreData1->isChecked());

    emit rig.form->Options1->aboutToShow();
    EXPECT_FALSE(rig.form->FFTWindow1->menuAction()->isEnabled());
    EXPECT_FALSE(rig.form->FFTOptions1->menuAction()->isEnabled());
    held(rig.g.SpectrumMode) = true;
    emit rig.form->Options1->aboutToShow();
    EXPECT_TRUE(rig.form->FFTWindow1->menuAction()->isEnabled());
    EXPECT_TRUE(rig.form->FFTOptions1->menuAction()->isEnabled());
    emit rig.form->View1->aboutToShow();
    EXPECT_FALSE(rig.form->SampleRate1->isEnabled());
}

TEST(MeasureMenus, SpanText)
{
    WindowRig rig;
    rig.start();
    held(rig.g.SpectrumMode) = true;
    held(rig.g.TimeValue) = 500;
    rig.form->f_alue();
    EXPECT_EQ(rig.form->state().SpanText, QStringLiteral("12.5MHz"));
    const QImage shown = rig.form->display().image().copy();
    held(rig.g.TimeValue) = 1000;
    rig.form->f_alue();
    // Half of 12.5 is 6.25, but the expected text carries no fraction.
    EXPECT_EQ(rig.form->state().SpanText, QStringLiteral("6MHz"));
    held(rig.g.TimeValue) = 500;
    rig.form->f_alue();
    // Going back to the first span must give the same picture pixel for pixel, so no remains of
    // the 6MHz text may be left under the new one.
    EXPECT_EQ(rig.form->display().image(), shown);
}

// A full clear writes the screen texts again: the span text in spectrum
// mode, the readouts in rms_out's colours.
TEST(MeasureMenus, ClearedScreenKeepsSpanAndReadouts)
{
    WindowRig rig;
    rig.start();
    // Looks for one pixel of the exact colour in a block of 60 by 14 pixels, cut off at the image
    // edges so that pixel() is never asked for a point outside.
    auto hasColour = [&rig](int dx, int y, uint32_t bgr) {
        const QImage &img = rig.form->display().image();
        const int x0 = rig.form->display().ScreenLeft + dx;
        for (int yy = y; yy < std::min(img.height(), y + 14); ++yy)
            for (int x = x0; x < std::min(img.width(), x0 + 60); ++x)
                if (img.pixel(x, yy) == bgrToRgb(bgr))
                    return true;
        return false;
    };
    rig.form->RMSCalculation1Click();
    for (int i = 0; i < 8192; ++i)
        rig.g.Samples[i] = i % 2 ? 100 : 140;
    rig.form->state().Math.MathPlain = false;
    rig.form->state().Math.MathDiff = true;
    rig.form->rms_out();
    // putsataanko() makes the full clear when this flag is set, so it is set again before the
    // second call below.
    rig.g.ScopeClearPending = true;
    rig.form->putsataanko();
    EXPECT_TRUE(hasColour(370, rig.form->display().TextLineY, rig.g.ScopeColors[ColMath1]));

    held(rig.g.SpectrumMode) = true;
    held(rig.g.TimeValue) = 1000;
    rig.form->f_alue();
    rig.g.ScopeClearPending = true;
    rig.form->putsataanko();
    EXPECT_TRUE(hasColour(452, 3, rig.g.ScopeColors[ColTimeMarker]));
}
