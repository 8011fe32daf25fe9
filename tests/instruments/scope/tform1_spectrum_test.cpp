/*
 * Drives the scope window into and out of spectrum mode and checks the state, the controls, the
 * computed bins and the export. SpectrumRig fills the sample arrays with two known signals, and
 * press() runs a button's handler directly, so the expected bins can be worked out by hand. CH2
 * occupies indexes 0 to 4095 and CH1 4096 to 8191, in the records and in the results alike. On the
 * linear axis a bin takes two neighbouring entries, so bin b of CH1 is found at 4096 + 2b.
 */
#include "windowrig.h"

#include "scope/channels.h"
#include "scope/timebase.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

using testsupport::WindowRig;

namespace {

// Reads the colour from the label's dynamic "bgr" property, in the same byte order as ScopeColors.
// A label without the property gives 0, the same as black.
uint32_t labelColour(QLabel *label)
{
    return static_cast<uint32_t>(label->property("bgr").toULongLong());
}

// A demo window after its start, with CH1 and CH2 records of their own in
// both sample arrays.
struct SpectrumRig : WindowRig
{
    SpectrumRig()
    {
        start();
        // The demo start leaves a message behind; clearing it lets the tests count messages from
        // zero and use index 0 for their first one.
        dialogs.messages.clear();
        dialogs.places.clear();
        for (int n = 0; n < 4096; ++n) {
            // CH1 repeats 228, 128, 28, 128, a period of 4 samples, so its tone falls exactly on
            // bin 4096 / 4 = 1024.
            g.Samples[4096 + n] = g.SpectrumSamples[4096 + n] = 128 + (n % 4 == 0 ? 100 : (n % 4 == 2 ? -100 : 0));
            // CH2 is a square wave of four samples at 178 and four at 78. Its period of 8 puts the
            // fundamental on bin 4096 / 8 = 512.
            g.Samples[n] = g.SpectrumSamples[n] = 128 + (n % 8 < 4 ? 50 : -50);
        }
    }
    // The button is set down before its handler is called, so the handler finds it in its pressed
    // state.
    void press(SpeedButton *b)
    {
        b->setDown(true);
        b->onClick();
    }
};

} // namespace

TEST(SpectrumWindow, EnterAndLeaveWithBothChannelsOn)
{
    SpectrumRig rig;
    TForm1 &f = *rig.form;
    // A position set by hand, so that the return to the scope can be seen to bring back this value
    // and not a default.
    f.ScrollBar2->setValue(40);
    const std::vector<int32_t> scope = rig.g.Samples;
    const int32_t traceStart = rig.g.TraceStart;
    const int32_t timeValue = rig.g.TimeValue;
    rig.g.DataFileName = QStringLiteral("/somewhere/data/run1.txt");

    rig.press(f.SpectrumButton);
    EXPECT_TRUE(rig.g.SpectrumMode);
    EXPECT_FALSE(f.SpeedButton22->isDown());
    EXPECT_TRUE(rig.g.Ch1On);
    // Spectrum mode analyses one channel at a time. With both on, CH1 is kept and CH2 is switched
    // off until the mode is left.
    EXPECT_FALSE(rig.g.Ch2On);
    EXPECT_TRUE(f.SpeedButtonCh2->isDown());
    EXPECT_FALSE(f.CH2on->isDown());
    EXPECT_EQ(labelColour(f.LabelCh2), 0x808080u);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Spectrum Analyzer - run1.txt"));
    EXPECT_TRUE(f.Freq_Range->isVisibleTo(&f));
    EXPECT_FALSE(f.Time_div->isVisibleTo(&f));
    // The range button that is down chose the time base (12kHz in demo mode).
    EXPECT_TRUE(f.RangeButtons[timeBaseIndex("12kHz")]->isDown());
    EXPECT_EQ(rig.g.TimeValue, 500000);
    EXPECT_EQ(f.ScrollBar2->minimum(), 0);
    // A scroll step moves the trace start by 32 entries, so 4096 entries give 4096 / 32 = 128
    // positions, 0 to 127.
    EXPECT_EQ(f.ScrollBar2->maximum(), 127);
    EXPECT_FALSE(f.Autoset1->isEnabled());
    EXPECT_FALSE(f.Autoset2->isEnabled());
    EXPECT_TRUE(f.SaveDataAs1->isVisible());
    EXPECT_FALSE(f.RMScalculation1->isEnabled());
    EXPECT_TRUE(f.MarkersFFT1->isEnabled());
    // CH1 analysed: its tone at bin 1024.
    EXPECT_EQ(rig.g.Samples[6144], 255);
    // Index 6000 is bin (6000 - 4096) / 2 = 952, far enough from the tone to stay at zero.
    EXPECT_EQ(rig.g.Samples[6000], 0);
    // The two modes keep separate scroll positions; this 3 must survive the visit to the scope
    // below, which returns to 40.
    f.ScrollBar2->setValue(3);

    rig.press(f.SpeedButton22);
    EXPECT_FALSE(rig.g.SpectrumMode);
    EXPECT_EQ(rig.g.Samples, scope);
    EXPECT_TRUE(rig.g.Ch1On);
    EXPECT_TRUE(rig.g.Ch2On);
    EXPECT_TRUE(f.CH2on->isDown());
    EXPECT_EQ(labelColour(f.LabelCh2), rig.g.ScopeColors[ColCh2]);
    EXPECT_EQ(rig.g.TraceStart, traceStart);
    EXPECT_EQ(f.ScrollBar2->value(), 40);
    EXPECT_EQ(rig.g.TimeValue, timeValue);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Oscilloscope - run1.txt"));
    EXPECT_TRUE(f.Time_div->isVisibleTo(&f));
    EXPECT_FALSE(f.Freq_Range->isVisibleTo(&f));
    EXPECT_TRUE(f.Autoset1->isEnabled());
    EXPECT_FALSE(f.SaveDataAs1->isVisible());

    // Back again: the spectrum's own scroll position.
    rig.press(f.SpectrumButton);
    EXPECT_EQ(f.ScrollBar2->value(), 3);
    EXPECT_EQ(rig.g.TraceStart, 3 * 32);
}

TEST(SpectrumWindow, BothChannelsOffAnalysesCh2)
{
    SpectrumRig rig;
    TForm1 &f = *rig.form;
    for (SpeedButton *on : {f.CH1on, f.CH2on}) {
        on->setDown(false);
        on->onClick();
    }
    ASSERT_FALSE(rig.g.Ch1On);
    ASSERT_FALSE(rig.g.Ch2On);
    rig.press(f.SpectrumButton);
    EXPECT_TRUE(rig.g.Ch2On);
    EXPECT_FALSE(rig.g.Ch1On);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Spectrum Analyzer"));
    EXPECT_EQ(labelColour(f.LabelCh2), rig.g.ScopeColors[ColCh2]);
    // CH2's square wave: bin 512 and its odd harmonics.
    EXPECT_GT(rig.g.Samples[1024], 0);
    rig.press(f.SpeedButton22);
    // Leaving restores the channel switches as they were on entry, even when both were off.
    EXPECT_FALSE(rig.g.Ch1On);
    EXPECT_FALSE(rig.g.Ch2On);
}

TEST(SpectrumWindow, SwitchingTheAnalysedChannel)
{
    for (bool log : {false, true}) {
        SpectrumRig rig;
        TForm1 &f = *rig.form;
        rig.press(f.SpectrumButton);
        if (log)
            rig.press(f.SpeedButtonLog);
        f.spectrumEngine().FftVectorAverageOn = true;
        rig.g.VecAvgRestart = 0;
        // CH2 "ON": CH1 goes off, CH2 is analysed from its own record.
        rig.press(f.CH2on);
        EXPECT_FALSE(rig.g.Ch1On);
        EXPECT_TRUE(rig.g.Ch2On);
        EXPECT_TRUE(f.SpeedButtonCh1->isDown());
        EXPECT_FALSE(f.CH1on->isDown());

        // A separate engine analyses the same record step by step, giving a reference for what the
        // window shows. Ch1On is false to select CH2, and Hamming matches the window ticked at the
        // start.
        InstrumentGlobals g;
        g.SpectrumSamples = rig.g.SpectrumSamples;
        g.Ch1On = false;
        SpectrumState st;
        SpectrumEngine e(g, st);
        e.Sin_Cosf();
        e.selectWindow(FftWindowKind::Hamming);
        e.FFT();
        if (log)
            e.LinToLog();
        // The logarithmic axis fills only 2560 entries of a channel's half, the linear one all
        // 4096; entries past that are not compared.
        for (int i = 0; i < (log ? 2560 : 4096); ++i)
            ASSERT_EQ(rig.g.Samples[i], g.Samples[i]) << i << (log ? " log" : " lin");
    }
}

TEST(SpectrumWindow, AxisAndZoom)
{
    SpectrumRig rig;
    TForm1 &f = *rig.form;
    // Outside spectrum mode "Log" only stays down.
    rig.press(f.SpeedButtonLog);
    EXPECT_FALSE(f.spectrum().FftLogScale);
    rig.press(f.SpeedButtonLin);

    rig.press(f.SpectrumButton);
    rig.press(f.ZoomButtons[2]); // x4
    EXPECT_EQ(f.state().FftStep, 4);
    f.state().FftMarkerPos = 200;
    rig.press(f.SpeedButtonLog);
    EXPECT_TRUE(f.spectrum().FftLogScale);
    // The step depends on the zoom button and the axis together: button 2 means 4 on the linear
    // axis and 3 on the logarithmic one, while button 3 means 2 on the latter.
    EXPECT_EQ(f.state().FftStep, 3);
    EXPECT_EQ(f.state().TraceLength, 2560);
    EXPECT_EQ(f.ScrollBar2->maximum(), 70);
    // The marker is converted along with the axis, 200 to 1107, and going back to linear must give
    // exactly 200 again.
    EXPECT_EQ(f.state().FftMarkerPos, 1107);
    rig.press(f.ZoomButtons[3]);
    EXPECT_EQ(f.state().FftStep, 2);
    rig.press(f.ZoomButtons[2]);
    rig.press(f.SpeedButtonLin);
    EXPECT_FALSE(f.spectrum().FftLogScale);
    EXPECT_EQ(f.state().FftStep, 4);
    EXPECT_EQ(f.state().TraceLength, 4096);
    EXPECT_EQ(f.ScrollBar2->maximum(), 127);
    EXPECT_EQ(f.state().FftMarkerPos, 200);
}

TEST(SpectrumWindow, WindowsAndOptions)
{
    SpectrumRig rig;
    TForm1 &f = *rig.form;
    EXPECT_TRUE(f.Hamming1->isChecked());
    rig.press(f.SpectrumButton);
    EXPECT_EQ(rig.g.Samples[6143], 234); // Hamming's neighbour bin 1023
    // Stopped: the last record again with the new window at once.
    f.Rectangle1->trigger();
    EXPECT_TRUE(f.Rectangle1->isChecked());
    EXPECT_FALSE(f.Hamming1->isChecked());
    // The record holds exactly 1024 whole periods of the tone, so without tapering nothing leaks
    // into the neighbouring bin. Under Hamming the same entry was 234.
    EXPECT_EQ(rig.g.Samples[6143], 0);
    EXPECT_EQ(f.spectrum().WindowNoiseDb, 0.0);

    // At most one option; vector averaging with the trigger off tells why
    // it needs the trigger, once, at the window's left + 36, top + 160.
    ASSERT_EQ(rig.g.TrigOff, 64);
    f.Maximum1->trigger();
    EXPECT_TRUE(f.spectrumEngine().FftMaxHoldOn);
    // Cleared first, so that the next check proves the change of option itself asks for the
    // restart.
    rig.g.FftRestart = false;
    f.VectorAverage1->trigger();
    EXPECT_TRUE(rig.g.FftRestart);
    EXPECT_FALSE(f.Maximum1->isChecked());
    EXPECT_FALSE(f.spectrumEngine().FftMaxHoldOn);
    EXPECT_TRUE(f.spectrumEngine().FftVectorAverageOn);
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_EQ(rig.dialogs.messages[0],
              QStringLiteral("Vector Averaging mode:\r\r- Triggering must ne set ON.\r\r- Vector Averaging eliminates "
                             "random and uncorrelated noise from synchronous signals.\r- The signal of interest must "
                             "be both periodic and phase synchronous with the trigger."));
    EXPECT_EQ(rig.dialogs.places[0], QPoint(f.x() + 36, f.y() + 160));
    f.VectorAverage1->trigger(); // unticked: nothing
    EXPECT_FALSE(f.spectrumEngine().FftVectorAverageOn);
    rig.press(f.SpeedButton7); // trigger on
    f.VectorAverage1->trigger();
    // With the trigger on there is nothing to explain, so the count stays at the one message shown
    // earlier.
    EXPECT_EQ(rig.dialogs.messages.size(), 1);
}

TEST(SpectrumWindow, RunShowsTheSpectrum)
{
    SpectrumRig rig;
    TForm1 &f = *rig.form;
    rig.press(f.SpectrumButton);
    rig.run(3);
    EXPECT_EQ(f.spectrum().FftTimeValue, rig.g.TimeValue);
    // The demo's CH1 record is analysed: some bin above the floor.
    int top = 0;
    // Only CH1's half is searched, as it is the analysed channel when both were on.
    for (int i = 4096; i < 8192; ++i)
        top = std::max(top, rig.g.Samples[i]);
    EXPECT_GT(top, 100);
    // The time base changes; the screen still shows the old spectrum's
    // time base only until the next pass.
    rig.press(f.RangeButtons[timeBaseIndex("60kHz")]);
    EXPECT_NE(f.spectrum().FftTimeValue, rig.g.TimeValue);
    // A single acquisition is enough to bring the spectrum's stored time base in line with the one
    // selected.
    rig.press(f.SpeedButtonSingle);
    EXPECT_EQ(f.spectrum().FftTimeValue, rig.g.TimeValue);
}

TEST(SpectrumWindow, ExportThroughTheSaveDialog)
{
    SpectrumRig rig;
    TForm1 &f = *rig.form;
    // The result is compared with a stored file, so the range, time base, trace start and raw
    // values are fixed before the export.
    rig.press(f.VoltsCh1[voltsDivIndex("0.5V")]);
    rig.press(f.SpectrumButton);
    rig.press(f.RangeButtons[timeBaseIndex("60kHz")]);
    ASSERT_EQ(rig.g.TimeValue, 100000);
    f.ScrollBar2->setValue(0);
    ASSERT_EQ(rig.g.TraceStart, 1); // the scroll bar's least
    rig.g.TraceStart = 0;
    auto &raw = f.spectrumEngine().FftRawDb;
    std::fill(raw.begin(), raw.end(), -128);
    // Entries 200 and 201 are the pair belonging to bin 100 in CH1's half, giving one peak above
    // an otherwise flat floor.
    raw[4096 + 200] = raw[4096 + 201] = 466;

    // Cancelled: nothing written.
    f.SaveDataAs1Click();
    ASSERT_EQ(rig.dialogs.fileQuestions.size(), 1u);
    const FileQuestion &q = rig.dialogs.fileQuestions[0];
    EXPECT_EQ(q.folder, QDir::current().filePath(QStringLiteral("data")));
    EXPECT_EQ(q.filter, QStringLiteral("Text file (*.txt);;All files (*.*)"));
    EXPECT_EQ(q.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(q.askOverwrite);
    EXPECT_TRUE(QDir(QStringLiteral("data")).entryList(QDir::Files).isEmpty());

    const QString path = rig.dir.filePath(QStringLiteral("data/fft.txt"));
    rig.dialogs.fileAnswers.push_back(path);
    f.SaveDataAs1Click();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(TEST_DATA_DIR "/spectrum/export_lin_x1.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Both files are opened without text translation, so line endings have to match as well.
    EXPECT_EQ(written.readAll(), golden.readAll());
    written.close();

    // A folder that cannot take the file: reported, the old file kept.
    const QString blocked = rig.dir.filePath(QStringLiteral("data/missing/fft.txt"));
    rig.dialogs.fileAnswers.push_back(blocked);
    rig.dialogs.messages.clear();
    f.SaveDataAs1Click();
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_FALSE(rig.dialogs.messages[0].isEmpty());
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_TRUE(QFile::exists(path));

    // Not in spectrum mode: no question at all.
    rig.press(f.SpeedButton22);
    f.SaveDataAs1Click();
    // The three questions are the cancelled, the written and the blocked export; the call outside
    // spectrum mode adds none.
    EXPECT_EQ(rig.dialogs.fileQuestions.size(), 3u);
}
