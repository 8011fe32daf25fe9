/*
 * Drives the generator window as a user or the program would and checks what reaches the
 * generator. A GenWindowRig holds the state, the window, the More Functions dialog and the
 * emulator; its create() runs FormCreate and then sets the hardware code, to 0 for create(true)
 * and to 10 otherwise. Handlers change the GeneratorState, and from there the settings go to the
 * displays and through the driver to the emulator, whose latches and resets are counted. The last
 * tests cover closing, which can be refused and which writes the settings file, and reading that
 * file at creation.
 */
#include "genwindowrig.h"

#include "generator/wavetables.h"

#include "controls/trackbar.h"

#include "instruments/support/keyboardreach.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <functional>

using testsupport::GenWindowRig;
using Latch = testsupport::Wfg30Emulator::Latch;

namespace {

// Selections that latched nothing, without the keep-alive pulses (which
// strobe nothing): resets and output-offs.
std::vector<std::vector<uint8_t>> resets(const GenWindowRig &rig)
{
    // Keeps the emulator's order, so back() is the latest reset and a change in size counts those
    // one action caused.
    std::vector<std::vector<uint8_t>> r;
    for (const auto &strobes : rig.emu.unlatchedSelections())
        if (!strobes.empty())
            r.push_back(strobes);
    return r;
}

} // namespace

TEST(GeneratorWindow, SineAtTheDefaultsReachesTheGenerator)
{
    GenWindowRig rig;
    rig.create();
    // The creation reset the generator (hardware code 3391 from the defaults).
    EXPECT_EQ(resets(rig), std::vector<std::vector<uint8_t>>{{0xFF}});
    EXPECT_TRUE(rig.s.GenOutputOff);

    rig.form->SpeedButton10->press();
    EXPECT_EQ(rig.s.GenFunctionType, 1);
    EXPECT_EQ(rig.s.GenSampleCount, 3200);
    EXPECT_EQ(rig.s.GenPeriodCount, 1);
    ASSERT_EQ(rig.emu.latches().size(), 2u);
    // The low byte 0x7F is the offset byte 127, or 0 V. The two control words differ in bit 0x100
    // alone, the one GenRunBit sets, so the first latch has it clear and the last one sets it.
    EXPECT_EQ(rig.emu.latches()[0], (Latch{0xF381, 0xC47F}));
    EXPECT_EQ(rig.emu.latches()[1], (Latch{0xF381, 0xC57F}));
    const auto &m = rig.emu.memory();
    // 29568 is 32768 - 3200, so the block of 3200 samples ends at address 32767. A quarter period
    // in, the byte is 127 + 127 * 0.95 = 247.65, stored as 248.
    EXPECT_EQ(m[29568 + 0], 128);
    EXPECT_EQ(m[29568 + 2], 127);
    EXPECT_EQ(m[29568 + 800], 248);
    EXPECT_EQ(m[29568 + 2400], 7);
    EXPECT_EQ(rig.form->Image1->shownText, QStringLiteral("1.77"));
    EXPECT_TRUE(rig.form->Panel9->isVisibleTo(rig.form.get()));
    EXPECT_EQ(rig.form->Image5->shownText, QStringLiteral("1000.00 Hz       "));
    EXPECT_EQ(rig.form->Image7->shownText, QStringLiteral("0.00  "));
    EXPECT_EQ(rig.form->Image8->shownText, QStringLiteral("5.00  "));
    EXPECT_TRUE(rig.emu.violations().empty());

    rig.form->SpeedButton10->press(); // released: output off
    EXPECT_TRUE(rig.s.GenOutputOff);
    ASSERT_EQ(resets(rig).size(), 2u);
    EXPECT_EQ(resets(rig).back(), (std::vector<uint8_t>{0x7F, 0xFF}));
}

TEST(GeneratorWindow, RangeSwitchesKeepTheDigits)
{
    struct Case
    {
        int fromRow;
        double frequency;
        // The bar decides at the ends of a range: 1000 Hz going to "10k" becomes 10000 with the
        // bar at 90, its top, but stays 1000 at 45.
        int trackbar;
        int toRow;
        double expected;
    };
    // Rows: 2 "10k", 3 "1k", 4 "100".
    const Case cases[] = {
        {3, 1000, 90, 2, 10000}, // at the top: the new maximum
        {3, 100, 0, 4, 10},      // at the bottom: the new minimum
        {3, 550, 45, 2, 5500},   {3, 550, 45, 4, 55},
        {3, 1000, 45, 2, 1000},  // whole ratio, trackbar neither end: scaling alone
    };
    for (const Case &c : cases) {
        GenWindowRig rig;
        rig.create(true);
        rig.form->rangeClick(c.fromRow);
        rig.s.GenFrequency = c.frequency;
        // setPosition runs no change handler, so the bar can be placed without overwriting the
        // frequency set on the line before.
        TForm1_fgen::setPosition(rig.form->TrackBar1, c.trackbar);
        rig.form->rangeClick(c.toRow);
        EXPECT_DOUBLE_EQ(rig.s.GenFrequency, c.expected) << c.frequency << " to row " << c.toRow;
        EXPECT_TRUE(rig.form->RangeButtons[c.toRow]->isDown());
    }
    // A frequency that is no positive number starts at the minimum.
    for (double bad : {0.0, -3.0, std::nan(""), double(INFINITY)}) {
        GenWindowRig rig;
        rig.create(true);
        rig.s.GenFrequency = bad;
        rig.form->rangeClick(2);
        // These bounds also catch a NaN left in place, since a comparison with NaN is false and
        // the check then fails.
        EXPECT_GE(rig.s.GenFrequency, 1000) << bad;
        EXPECT_LE(rig.s.GenFrequency, 10000) << bad;
    }
}

// Up on the offset and amplitude bars moves their thumbs up and raises what
// they set, as their drawing (the top is the highest) shows.
TEST(GeneratorWindow, UpRaisesTheOffsetAndTheAmplitudeAndItsThumb)
{
    GenWindowRig rig;
    rig.create(true);
    rig.form->show();
    for (QSlider *bar : {rig.form->TrackBar2, rig.form->TrackBar3}) {
        const bool offset = bar == rig.form->TrackBar2;
        SCOPED_TRACE(offset ? "offset" : "amplitude");
        const double before = offset ? rig.s.GenOffsetByte : rig.s.GenAmplitude;
        const int thumb = platform::thumbRect(*bar).top();
        QTest::keyClick(bar, Qt::Key_Up);
        EXPECT_GT(offset ? rig.s.GenOffsetByte : rig.s.GenAmplitude, before);
        // Screen coordinates grow downward, so a thumb that moved up has a smaller top.
        EXPECT_LT(platform::thumbRect(*bar).top(), thumb);
    }
}

TEST(GeneratorWindow, TabReachesEveryButtonOfMoreFunctions)
{
    GenWindowRig rig;
    rig.create(true);
    EXPECT_EQ(testsupport::buttonsTabMisses(*rig.more), "");
    rig.more->hide();
}

TEST(GeneratorWindow, TypedFrequencyWithinTheRangeOnly)
{
    // The default range "1k" runs from 100 to 1000 Hz and the window starts at 1000, so an
    // expected 1000 means the text was refused. The lower end tolerates a shortfall of 5e-10, as
    // 99.9999999995 is taken and 99.9 is not, while the same excess over 1000 is refused. A comma
    // counts as the decimal point.
    const std::pair<const char *, double> cases[] = {
        {"1000.0000000005", 1000}, // rejected: stays
        {"99.9999999995", 99.9999999995},
        {"500,5", 500.5},
        {"abc", 1000},
        {"99.9", 1000},
    };
    for (const auto &[text, expected] : cases) {
        GenWindowRig rig;
        rig.create(true);
        rig.form->Image5Click();
        EXPECT_EQ(rig.form->Edit1->text(), QStringLiteral("1000"));
        rig.form->Edit1->setText(QString::fromLatin1(text));
        rig.form->Edit1Enter();
        EXPECT_DOUBLE_EQ(rig.s.GenFrequency, expected) << text;
        EXPECT_FALSE(rig.form->Edit1->isVisibleTo(rig.form.get()));
    }
}

// A display opened to type into and left open: when the program writes a
// new value to it (a step, a recall, the bars), the value shows and the
// edit closes; a value that stays the same leaves the typing alone.
TEST(GeneratorWindow, ADisplayShowsTheValueWrittenOverAnEditLeftOpen)
{
    struct Case
    {
        const char *name;
        void (TForm1_fgen::*open)();
        std::function<std::vector<QWidget *>(TForm1_fgen &)> edits;
        std::function<GenPicture *(TForm1_fgen &)> display;
        // Has to change the displayed value. For VRMS, bar position 0 means 10 Vpp, and 10 / (2 *
        // sqrt(2)) gives the 3.54 expected.
        std::function<void(TForm1_fgen &)> write;
        QString shown;
    };
    const Case cases[] = {
        {"amplitude", &TForm1_fgen::Image8Click, [](TForm1_fgen &f) { return std::vector<QWidget *>{f.Edit6}; },
         [](TForm1_fgen &f) { return f.Image8; },
         [](TForm1_fgen &f) {
             f.set_fg(1000, 0, 7);
             f.Timer8Timer();
         },
         QStringLiteral("7.00  ")},
        {"offset", &TForm1_fgen::Image7Click, [](TForm1_fgen &f) { return std::vector<QWidget *>{f.Edit5}; },
         [](TForm1_fgen &f) { return f.Image7; },
         [](TForm1_fgen &f) {
             f.set_fg(1000, 2, 5);
             f.Timer8Timer();
         },
         QStringLiteral("2.01  ")},
        {"frequency", &TForm1_fgen::Image5Click,
         [](TForm1_fgen &f) { return std::vector<QWidget *>{f.Edit1, f.Edit2}; },
         [](TForm1_fgen &f) { return f.Image5; },
         [](TForm1_fgen &f) {
             f.set_fg(500, 0, 5);
             f.Timer8Timer();
         },
         QStringLiteral("500.00 Hz       ")},
        {"VRMS, the amplitude bar", &TForm1_fgen::Image1Click,
         [](TForm1_fgen &f) { return std::vector<QWidget *>{f.Edit8}; },
         [](TForm1_fgen &f) { return f.Image1; }, [](TForm1_fgen &f) { f.TrackBar3->setValue(0); },
         QStringLiteral("3.54")},
    };
    for (const Case &c : cases) {
        GenWindowRig rig;
        rig.create();
        TForm1_fgen &f = *rig.form;
        f.SpeedButton10->press(); // sine: the VRMS box shows
        (f.*c.open)();
        for (QWidget *edit : c.edits(f))
            ASSERT_FALSE(edit->isHidden()) << c.name;
        c.write(f);
        EXPECT_EQ(c.display(f)->shownText, c.shown) << c.name;
        for (QWidget *edit : c.edits(f))
            EXPECT_TRUE(edit->isHidden()) << c.name;
    }

    // The same value written again: what the user typed stays.
    GenWindowRig rig;
    rig.create();
    TForm1_fgen &f = *rig.form;
    f.SpeedButton10->press();
    f.Image8Click();
    f.Edit6->setText(QStringLiteral("3"));
    // The handler applies the 5 Vpp still in the state; the typed 3 has not been entered, so it
    // must be neither taken nor lost.
    f.Timer8Timer();
    EXPECT_FALSE(f.Edit6->isHidden());
    EXPECT_EQ(f.Edit6->text(), QStringLiteral("3"));
    EXPECT_EQ(f.Image8->shownText, QStringLiteral("5.00  "));
}

TEST(GeneratorWindow, TrackbarEndsAndTheApplyTimer)
{
    GenWindowRig rig;
    rig.create(true);
    // Position 0 is the top of both bars. The amplitude is (100 - position) * 0.1, so 99 gives
    // 0.10; the offset byte is 255 - position, so 255 gives byte 0 and -5.00 V. The order matters:
    // the rows leave the amplitude bar at 99 and the offset byte at 0 for the checks after the
    // loop.
    const std::tuple<QSlider *, int, QString, GenPicture *> cases[] = {
        {rig.form->TrackBar3, 0, QStringLiteral("10.00  "), rig.form->Image8},
        {rig.form->TrackBar3, 99, QStringLiteral("0.10  "), rig.form->Image8},
        {rig.form->TrackBar2, 0, QStringLiteral("5.00  "), rig.form->Image7},
        {rig.form->TrackBar2, 255, QStringLiteral("-5.00  "), rig.form->Image7},
    };
    for (const auto &[bar, position, text, picture] : cases) {
        // QSlider reports a value only when it changes, so a bar already at the wanted position is
        // moved off it first; otherwise the handler would not run.
        bar->setValue(position == bar->value() ? position + 1 : position); // a user movement
        bar->setValue(position);
        EXPECT_EQ(picture->shownText, text) << position;
        EXPECT_TRUE(rig.form->Timer8.isEnabled());
    }
    EXPECT_EQ(rig.s.GenOffsetByte, 0);
    EXPECT_TRUE(rig.s.GenOffsetOnly);
    EXPECT_DOUBLE_EQ(rig.s.GenAmplitude, (100 - 99) * 0.1);
    // GenOffsetOnly, set because the offset bar was the last one moved, lasts until the pending
    // apply has run.
    rig.form->Timer8.fire();
    EXPECT_FALSE(rig.form->Timer8.isEnabled());
    EXPECT_FALSE(rig.s.GenOffsetOnly);

    // Positions set by code run no handler.
    TForm1_fgen::setPosition(rig.form->TrackBar3, 0);
    EXPECT_DOUBLE_EQ(rig.s.GenAmplitude, 0.1);
}

TEST(GeneratorWindow, SweepLimits)
{
    struct Case
    {
        int row;
        const char *start;
        // The box reads kHz in rows 0 and 3 and Hz in row 4. A start outside the limits moves by a
        // factor of ten: in row 0, 1 kHz is under 5000 Hz and becomes 10 kHz; in row 3, 7 kHz
        // becomes 700 Hz.
        double hz;
        const char *shown;
    };
    // 1e400 is beyond the range of a double, so it falls under the same rule as 0 and -1 and reads
    // as 1.
    const Case cases[] = {
        {0, "1", 10000, "10"}, // "1M": at least 5 x 1000 Hz
        {3, "0", 1000, "1"},   // no positive number reads as 1
        {3, "-1", 1000, "1"},
        {3, "1e400", 1000, "1"},
        {3, "2,5", 2500, "2.5"},
        {3, "7", 700, "0.7"}, // above 5000 Hz: a decade down
        {4, "1000", 100, "100"},
    };
    for (const Case &c : cases) {
        GenWindowRig rig;
        rig.create(true);
        rig.s.GenFunctionType = 6;
        rig.form->rangeClick(c.row); // runs read_edit34 for the sweep
        rig.form->Edit3->setText(QString::fromLatin1(c.start));
        rig.form->read_edit34();
        EXPECT_DOUBLE_EQ(rig.s.GenSweepStart, c.hz) << c.start;
        EXPECT_EQ(rig.form->Edit3->text(), QString::fromLatin1(c.shown)) << c.start;
        EXPECT_EQ(rig.s.GenFilterOn, 1);
        EXPECT_FALSE(rig.s.GenSineTableReady);
    }
}

TEST(GeneratorWindow, SetFgBoundsWhatADamagedSetupGives)
{
    GenWindowRig rig;
    rig.create(true);
    // An amplitude of 0 is raised to the smallest step, 0.1, at bar position 99. 1 V is 25.4
    // steps, rounded to 25, so the byte is 152 and its bar stands at 255 - 152 = 103.
    rig.form->set_fg(500, 1.0, 0);
    EXPECT_DOUBLE_EQ(rig.s.GenAmplitude, 0.1);
    EXPECT_EQ(rig.s.GenOffsetByte, 127 + 25);
    EXPECT_EQ(rig.form->TrackBar3->value(), 99);
    EXPECT_EQ(rig.form->TrackBar2->value(), 255 - 152);
    // Values that are not finite are ignored, so the three settings keep what the previous call
    // gave them.
    rig.form->set_fg(std::nan(""), INFINITY, std::nan(""));
    EXPECT_DOUBLE_EQ(rig.s.GenFrequency, 500);
    EXPECT_EQ(rig.s.GenOffsetByte, 152);
    EXPECT_DOUBLE_EQ(rig.s.GenAmplitude, 0.1);
    // Finite values past the limits are clamped instead: 50 Vpp becomes 10, and -5 V lands on byte
    // 0, the end of the scale.
    rig.form->set_fg(5000, -5, 50);
    EXPECT_DOUBLE_EQ(rig.s.GenFrequency, 1000); // clamped to "1k"
    EXPECT_DOUBLE_EQ(rig.s.GenAmplitude, 10);
    EXPECT_EQ(rig.s.GenOffsetByte, 0);
}

TEST(GeneratorWindow, MoreFunctionsBelowFunctionFourSwitchesTheOutputOff)
{
    GenWindowRig rig;
    rig.create();
    rig.form->SpeedButton10->press();
    const size_t before = resets(rig).size();
    rig.form->SpeedButton1->press();
    EXPECT_TRUE(rig.s.GenOutputOff);
    EXPECT_FALSE(rig.form->SpeedButton10->isDown());
    EXPECT_EQ(resets(rig).size(), before + 1);
    EXPECT_TRUE(rig.more->isVisible());
}

TEST(MoreFunctions, Buttons)
{
    {
        GenWindowRig rig;
        rig.create();
        rig.form->SpeedButton1->press();
        rig.more->SpeedButton2->press(); // Noise
        EXPECT_EQ(rig.s.GenFunctionType, 5);
        EXPECT_TRUE(rig.form->SpeedButton16->isDown());
        EXPECT_TRUE(rig.form->RangeButtons[5]->isDown());
        EXPECT_FALSE(rig.form->TrackBar1->isVisibleTo(rig.form.get()));
        EXPECT_EQ(rig.s.GenSampleCount, 32769);
        EXPECT_EQ(rig.emu.latches().back().frequencyWord, 0);
        EXPECT_EQ(rig.emu.latches().back().controlWord & 0x200, 0x200);
        EXPECT_TRUE(rig.form->Panel5->isVisibleTo(rig.form.get()));

        rig.more->SpeedButton3->press(); // Sweep
        EXPECT_EQ(rig.s.GenFunctionType, 6);
        EXPECT_TRUE(rig.form->SpeedButton19->isDown());
        EXPECT_EQ(rig.form->Edit3->text(), QStringLiteral("1"));
        EXPECT_EQ(rig.form->Edit4->text(), QStringLiteral("2"));
        EXPECT_DOUBLE_EQ(rig.s.GenSweepStart, 1000);
        EXPECT_DOUBLE_EQ(rig.s.GenSweepStop, 2000);

        const size_t before = resets(rig).size();
        rig.more->SpeedButton3->press(); // again: released, output off
        EXPECT_FALSE(rig.more->SpeedButton3->isDown());
        EXPECT_TRUE(rig.s.GenOutputOff);
        EXPECT_EQ(resets(rig).size(), before + 1);
    }
    {
        GenWindowRig rig;
        rig.create();
        rig.more->SpeedButton5->press(); // +DC: the negative table
        EXPECT_EQ(rig.s.GenFunctionType, 9);
        // The sign is reversed because a larger sample byte is a more negative output, so +DC
        // needs the lowest table value.
        EXPECT_EQ(rig.s.GenWaveTable[0], -32766);
        EXPECT_EQ(rig.form->Image5->shownText, QStringLiteral("+DC               "));
        EXPECT_EQ(rig.form->Label3->text(), QStringLiteral("Vp"));
        rig.more->SpeedButton6->press();
        EXPECT_EQ(rig.s.GenWaveTable[0], 32766);
        EXPECT_EQ(rig.form->Image5->shownText, QStringLiteral("-DC               "));
        EXPECT_FALSE(rig.more->SpeedButton5->isDown());
    }
    {
        GenWindowRig rig;
        rig.create();
        rig.form->SpeedButton11->press(); // square on
        const auto latches = rig.emu.latches().size();
        // No file name was scripted, so the question counts as cancelled. The square must go on
        // undisturbed, with no new latch.
        rig.more->SpeedButton4->press(); // LIB, cancelled
        EXPECT_EQ(rig.dialogs.fileQuestions.size(), 1u);
        EXPECT_FALSE(rig.more->SpeedButton4->isDown());
        EXPECT_EQ(rig.s.GenFunctionType, 2);
        EXPECT_FALSE(rig.s.GenOutputOff);
        EXPECT_EQ(rig.emu.latches().size(), latches);
        rig.more->SpeedButton7->press(); // SEQ, cancelled: nothing changes
        EXPECT_FALSE(rig.more->SpeedButton7->isDown());
        EXPECT_EQ(rig.s.GenFunctionType, 2);
    }
}

TEST(GeneratorWindow, OffsetModes)
{
    GenWindowRig rig;
    rig.create();
    rig.form->SpeedButton10->press();
    // Switching the offset mode releases the waveform and turns the output off; the offset bar and
    // the DC button are disabled while the offset is automatic.
    rig.form->GroundFixedNegativePeak1Click();
    EXPECT_TRUE(rig.s.GenAutoOffset);
    EXPECT_FALSE(rig.form->SpeedButton10->isDown());
    EXPECT_TRUE(rig.s.GenOutputOff);
    EXPECT_FALSE(rig.form->TrackBar2->isEnabled());
    EXPECT_FALSE(rig.more->SpeedButton5->isEnabled());
    // The two modes exclude each other: choosing this one clears the automatic offset, gives the
    // bar back and leaves the byte at the centre, 127.
    rig.form->FixedNegativePeak1Click();
    EXPECT_FALSE(rig.s.GenAutoOffset);
    EXPECT_TRUE(rig.s.GenPeakOffset);
    EXPECT_FALSE(rig.form->GroundFixedNegativePeak1->isChecked());
    EXPECT_TRUE(rig.form->TrackBar2->isEnabled());
    EXPECT_EQ(rig.s.GenOffsetByte, 127);
}

TEST(GeneratorWindow, FineTuneAndFilterApply)
{
    GenWindowRig rig;
    TForm8 fine(rig.g);
    // Set before create(), because FormCreate places the bars of this window from the calibration
    // values.
    rig.g.Form8 = &fine;
    rig.create();
    // The gain is 0.90 + position * 0.0025, so the default 0.95 is position 20 and position 0
    // gives 0.90. The calibration offset is position - 3, so 3 means none and 6 means 3.
    EXPECT_EQ(fine.TrackBar1->value(), 20);
    EXPECT_EQ(fine.TrackBar2->value(), 3);
    fine.TrackBar1->setValue(0);
    const size_t before = resets(rig).size();
    fine.Button1Click(); // recomputes even with the output off
    EXPECT_DOUBLE_EQ(rig.s.GenCalGain, 0.90);
    EXPECT_EQ(resets(rig).size(), before + 1);
    fine.TrackBar2->setValue(6);
    fine.Button2Click();
    EXPECT_EQ(rig.s.GenCalOffset, 3);
    ASSERT_TRUE(rig.form->close());
    EXPECT_TRUE(rig.iniText().contains("Gain=0.9000\r\nOffset=3\r\n"));
}

TEST(GeneratorWindow, CloseWritesTheSettingsAndAsksTheEditorFirst)
{
    {
        GenWindowRig rig;
        rig.create();
        rig.form->SpeedButton10->press();
        int editorShown = 0;
        // A false answer refuses the close. FormClose must then stop before it touches the output
        // or the file, and bring the editor up once.
        rig.form->hooks.waveEditorQuestion = [](QuitPlan::Answer &) { return false; };
        rig.form->hooks.showWaveEditor = [&] { ++editorShown; };
        const auto accesses = rig.rec->accessCount();
        EXPECT_FALSE(rig.form->FormClose());
        EXPECT_EQ(editorShown, 1);
        EXPECT_FALSE(rig.s.GenOutputOff);
        EXPECT_EQ(rig.rec->accessCount(), accesses); // the output stays on
        EXPECT_FALSE(QFile::exists(rig.iniPath));
        EXPECT_FALSE(rig.s.WaveEditorMayClose);
    }
    {
        GenWindowRig rig;
        rig.create();
        std::vector<bool> scope;
        int scopeClosed = 0;
        rig.form->hooks.showScope = [&](bool v) { scope.push_back(v); };
        rig.form->hooks.closeScope = [&] { ++scopeClosed; };
        rig.form->show();
        EXPECT_TRUE(rig.form->close());
        EXPECT_EQ(scope, std::vector<bool>{true});
        EXPECT_EQ(scopeClosed, 0);
        EXPECT_TRUE(rig.g.GenCreated); // lives until the program ends
        EXPECT_TRUE(rig.iniText().contains("[MainForm]"));

        // With the scope hidden the close ends the program.
        rig.g.HideScope = true;
        scope.clear();
        rig.form->show();
        EXPECT_TRUE(rig.form->close());
        EXPECT_TRUE(scope.empty());
        EXPECT_EQ(scopeClosed, 1);
        EXPECT_FALSE(rig.g.GenCreated);
    }
}

TEST(GeneratorWindow, UnwritableSettingsAreReportedAndTheCloseGoesOn)
{
    GenWindowRig rig;
    rig.create();
    QFile::remove(rig.iniPath);
    // A folder with the file's name makes the write fail without changing permissions; a file of
    // that name has to be removed first or mkdir would fail.
    QDir(rig.dir.path()).mkdir(QStringLiteral("FGen.ini"));
    EXPECT_TRUE(rig.form->FormClose());
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_TRUE(rig.dialogs.messages[0].startsWith(QStringLiteral("Unable to write to ")));
}

TEST(GeneratorWindow, CreationReadsTheSettingsFile)
{
    // The gain is written with a decimal comma and must read as 0.97; the bar then stands at (0.97
    // - 0.90) / 0.0025 = 28.
    GenWindowRig rig("[MainForm]\r\nStatus=1\r\nTop=33\r\nLeft=44\r\nWidth=600\r\nHeight=500\r\n"
                     "[Hardware]\r\nHW_Gen=0\r\n[Calibration]\r\nGain=0,97\r\n");
    TForm8 fine(rig.g);
    rig.g.Form8 = &fine;
    // Called directly, since create() would overwrite the hardware code just read from the file.
    rig.form->FormCreate(rig.iniPath);
    EXPECT_EQ(rig.s.GenHardware, 0);
    EXPECT_EQ(rig.rec->accessCount(), 0u); // HW_Gen 0: no port access
    EXPECT_DOUBLE_EQ(rig.s.GenCalGain, 0.97);
    EXPECT_EQ(fine.TrackBar1->value(), 28);
    EXPECT_EQ(rig.form->geometry().topLeft(), QPoint(44, 33));
}
