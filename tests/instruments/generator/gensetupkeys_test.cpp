/*
 * Checks that the generator's settings survive a trip through a set-up file. Tests open the
 * generator window with SpeedButton25Click, change it through its buttons, bars, edits or set_fg,
 * and call saveSetupTo or recallSetupFrom on the scope form, which reaches the generator through
 * the GeneratorSetupKeys object hung on it. Results are read from the file's text, the
 * GeneratorState and the window's controls. Some tests write or edit the file by hand, to recall
 * settings the window did not hold.
 */
#include "generator/curve.h"
#include "generator/generatorwindows.h"
#include "generator/genstate.h"
#include "generator/gensetupkeys.h"
#include "generator/tform1_fgen.h"
#include "instruments/scope/windowrig.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <functional>

using testsupport::WindowRig;

namespace {

struct GenSetupRig
{
    GenSetupRig()
        : windows(rig.g, rig.driver, rig.dialogs, *rig.form, rig.entries)
        , keys(rig.g)
    {
        // Set before the window exists, because the hook receives the TForm1_fgen being created;
        // the empty pump keeps waiting events from running in the middle of a test step.
        windows.beforeCreate = [](TForm1_fgen &f) { f.pump = [] {}; };
        rig.form->GeneratorSetupKeys = &keys;
        rig.start();
    }
    // keys is destroyed before rig, as members go in reverse order, so the form must drop its
    // pointer while both still exist.
    ~GenSetupRig() { rig.form->GeneratorSetupKeys = nullptr; }
    // An unreadable file gives an empty string, which would satisfy a check that a key is absent;
    // hence the ASSERT_TRUE on saveSetupTo before the text is used.
    QString setupText(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    WindowRig rig;
    GeneratorWindows windows;
    GeneratorSetupKeys keys;
};

// Forces the button down and then runs its handler, so unlike a second click by the user, a
// repeated call does not release it. onClick has to be set already.
void press(SpeedButton *b)
{
    b->setDown(true);
    b->onClick();
}

} // namespace

TEST(GeneratorSetupKeys, WithoutTheGeneratorWindowItsKeysAreNotWritten)
{
    GenSetupRig r;
    const QString file = r.rig.dir.filePath(QStringLiteral("a.set"));
    ASSERT_TRUE(r.rig.form->saveSetupTo(file));
    const QString text = r.setupText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Generator=0")));
    EXPECT_FALSE(text.contains(QStringLiteral("[Freq]")));
    EXPECT_FALSE(text.contains(QStringLiteral("[Signal]")));
}

TEST(GeneratorSetupKeys, RangeFunctionBarsFrequencyAndAmplitudeComeBack)
{
    GenSetupRig r;
    r.rig.form->SpeedButton25Click();
    TForm1_fgen *gen = r.windows.generator.get();
    ASSERT_TRUE(gen);
    // The range goes first: set_fg bounds the frequency to the current range, and 47 Hz has to fit
    // it.
    press(gen->RangeButtons[4]); // "100"
    press(gen->SpeedButton11);   // square
    gen->set_fg(47, 0, 2.5);
    gen->TrackBar4->setValue(30);
    const QString file = r.rig.dir.filePath(QStringLiteral("g.set"));
    ASSERT_TRUE(r.rig.form->saveSetupTo(file));
    const QString text = r.setupText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Generator=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("100Hz=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Square=1")));
    // The line end is part of the search text, so 47.5 or 470 would not pass for 47.
    EXPECT_TRUE(text.contains(QStringLiteral("Frequency=47\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Amplitude=2.5\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Symmetry=30\r\n")));

    // The settings checked below are all moved away from their saved values, so a recall that
    // skipped one would be caught.
    press(gen->RangeButtons[2]); // "10k"
    press(gen->SpeedButton10);   // sine
    gen->set_fg(3, 0, 7);
    gen->TrackBar4->setValue(60);
    r.rig.dialogs.messages.clear();
    r.rig.form->recallSetupFrom(file);
    EXPECT_TRUE(r.rig.dialogs.messages.isEmpty()) << r.rig.dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(gen->RangeButtons[4]->isDown());
    EXPECT_FALSE(gen->RangeButtons[2]->isDown());
    EXPECT_TRUE(gen->SpeedButton11->isDown());
    EXPECT_DOUBLE_EQ(r.windows.state.GenFrequency, 47);
    EXPECT_DOUBLE_EQ(r.windows.state.GenAmplitude, 2.5);
    EXPECT_EQ(gen->TrackBar4->value(), 30);
}

// A value typed into a display replaces the one shown; the set-up file keeps
// what was taken (the offset as its bar's position, 255 - byte).
TEST(GeneratorSetupKeys, ATypedValueReplacesTheOneShown)
{
    GenSetupRig r;
    r.rig.form->SpeedButton25Click();
    TForm1_fgen *gen = r.windows.generator.get();
    ASSERT_TRUE(gen && gen->isVisible());
    press(gen->SpeedButton10); // sine
    struct Case
    {
        GenPicture *display;
        QLineEdit *edit;
        const char *typed;
        const char *shown;
        // For -2 V the byte is 76, which is 51 steps below the centre 127; with 127 steps to 5 V
        // that is 51 * 5 / 127 = 2.008, shown as -2.01, and the file holds 255 - 76 = 179.
        const char *stored;
    };
    const Case cases[] = {
        {gen->Image5, gen->Edit1, "750", "750.00", "Frequency=750\r\n"},
        {gen->Image8, gen->Edit6, "3", "3.00", "Amplitude=3\r\n"},
        {gen->Image7, gen->Edit5, "-2", "-2.01", "Offset=179\r\n"},
    };
    for (const Case &c : cases) {
        QTest::mouseClick(c.display, Qt::LeftButton);
        ASSERT_TRUE(c.edit->isVisible()) << c.typed;
        EXPECT_EQ(c.edit->geometry(), QRect(c.display->mapTo(c.edit->parentWidget(), QPoint()), c.display->size()))
            << c.typed << ": the edit opens over its display, at its size";
        // With the whole text selected the first typed key replaces it; otherwise 750 would be
        // added to the old number.
        EXPECT_EQ(c.edit->selectedText(), c.edit->text()) << c.typed;
        QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
        QTest::keyClick(c.edit, Qt::Key_Return);
        EXPECT_FALSE(c.edit->isVisible()) << c.typed;
        EXPECT_TRUE(c.display->shownText.trimmed().startsWith(QLatin1String(c.shown)))
            << c.typed << ": " << c.display->shownText.toStdString();
    }
    EXPECT_EQ(r.windows.state.GenOffsetByte, 76);
    const QString file = r.rig.dir.filePath(QStringLiteral("t.set"));
    ASSERT_TRUE(r.rig.form->saveSetupTo(file));
    const QString text = r.setupText(file);
    for (const Case &c : cases)
        EXPECT_TRUE(text.contains(QLatin1String(c.stored))) << c.stored << text.toStdString();
}

// Save Settings then Recall Settings gives back the offset, the samples and
// the picture that were saved, whatever the generator did in between.
TEST(GeneratorSetupKeys, ARecallAppliesTheSavedSignalWhole)
{
    GenSetupRig r;
    r.rig.form->SpeedButton25Click();
    TForm1_fgen *gen = r.windows.generator.get();
    ASSERT_TRUE(gen);
    GeneratorState &s = r.windows.state;
    struct Saved
    {
        const char *name;
        std::function<void()> set; // from a fresh start, the sine pressed
        // The key is 255 minus the offset byte: 0 V is byte 127 and gives 128, while -3 V is 76
        // steps lower at byte 51 and gives 204.
        const char *offsetKey;
        QString offsetShown;
    };
    const Saved cases[] = {
        {"fresh", [] {}, "Offset=128\r\n", QStringLiteral("0.00")},
        {"-3 V, 2 Vpp",
         [&] {
             gen->set_fg(1000, -3, 2);
             // Runs the apply step at once instead of waiting for Timer8, so the samples and
             // picture kept below already hold the -3 V and 2 Vpp.
             gen->Timer8Timer();
         },
         "Offset=204\r\n", QStringLiteral("-2.99")},
    };
    for (const Saved &c : cases) {
        press(gen->SpeedButton10);
        c.set();
        const std::vector<int32_t> samples = s.GenSamples;
        const QImage picture = gen->Image6->image();
        const QString file = r.rig.dir.filePath(QStringLiteral("r.set"));
        ASSERT_TRUE(r.rig.form->saveSetupTo(file));
        EXPECT_TRUE(r.setupText(file).contains(QLatin1String(c.offsetKey))) << c.name;

        press(gen->SpeedButton11); // square, offset 0, 9 Vpp
        gen->set_fg(1000, 0, 9);
        gen->Timer8Timer();
        // Guards the test itself: if the square had left the samples equal, the comparison after
        // the recall would prove nothing.
        ASSERT_NE(s.GenSamples, samples) << c.name;
        r.rig.form->recallSetupFrom(file);
        EXPECT_EQ(gen->Image7->shownText.trimmed(), c.offsetShown) << c.name;
        EXPECT_EQ(s.GenSamples, samples) << c.name;
        EXPECT_EQ(gen->Image6->image(), picture) << c.name;
        // What the recall put in place is applied: nothing waits for the timer.
        EXPECT_FALSE(gen->Timer8.isEnabled()) << c.name;
    }
}

// A set-up saved with no waveform button down: the recall releases the one
// that is down as the user would, so the output goes off, the picture is
// blank and the sine's VRMS box goes. A button already up, or one that the
// file's own key raises by pressing another, runs nothing of its own.
TEST(GeneratorSetupKeys, ARecallWithNoWaveformSwitchesTheOutputOff)
{
    // The reference picture comes from a separate state with its output off, for which Curve draws
    // the grid without a trace.
    GeneratorState blankState;
    blankState.GenOutputOff = true;
    const QImage blank = curve::Curve(blankState);
    struct Case
    {
        int before; // 0 none, 1 sine, 2 square
        const char *wave;
        int after;
    };
    const Case cases[] = {
        {1, "Sine=0\r\nSquare=0\r\nTriangle=0\r\n", 0},
        {2, "Sine=0\r\nSquare=0\r\nTriangle=0\r\n", 0},
        {0, "Sine=0\r\nSquare=0\r\nTriangle=0\r\n", 0},
        {1, "Sine=0\r\nSquare=1\r\nTriangle=0\r\n", 2},
    };
    for (const Case &c : cases) {
        GenSetupRig r;
        r.rig.form->SpeedButton25Click();
        TForm1_fgen *gen = r.windows.generator.get();
        ASSERT_TRUE(gen);
        GeneratorState &s = r.windows.state;
        // Indexed by the codes of before and after, so slot 0 stands for no button and the loop
        // below starts at 1.
        SpeedButton *const buttons[] = {nullptr, gen->SpeedButton10, gen->SpeedButton11};
        if (c.before)
            press(buttons[c.before]);
        ASSERT_EQ(s.GenOutputOff, c.before == 0) << c.before;
        const QString file = r.rig.dir.filePath(QStringLiteral("w.set"));
        // The file is written by hand with little more than the waveform keys, so no other setting
        // in it can explain the result.
        ASSERT_TRUE(testutil::writeBytes(file, QByteArray("[Device]\r\nGenerator=1\r\n[Wave]\r\n") + c.wave));
        r.rig.form->recallSetupFrom(file);

        const QString label = QStringLiteral("%1 %2").arg(c.before).arg(QLatin1String(c.wave));
        for (int b = 1; b <= 2; ++b)
            EXPECT_EQ(buttons[b]->isDown(), b == c.after) << label.toStdString();
        EXPECT_FALSE(gen->SpeedButton12->isDown()) << label.toStdString();
        EXPECT_EQ(s.GenOutputOff, c.after == 0) << label.toStdString();
        // Compares two truths: the picture has to be blank when no wave is left, and must not be
        // when the square is pressed.
        EXPECT_EQ(gen->Image6->image() == blank, c.after == 0) << label.toStdString();
        EXPECT_FALSE(gen->Panel9->isVisibleTo(gen)) << label.toStdString() << ": the VRMS box is the sine's";
        if (c.after)
            EXPECT_EQ(s.GenFunctionType, c.after) << label.toStdString();
    }
}

// A recalled amplitude is the one the amplitude box, its bar and the VRMS
// box show, for the sine and for a wave without the VRMS box, also when the
// user had clicked the boxes to type a value and left them open.
TEST(GeneratorSetupKeys, ARecalledAmplitudeIsTheOneShown)
{
    const struct
    {
        const char *name;
        int button; // 0 sine, 1 square
        const char *amplitude;
        QString shown;
        // The bar counts down in steps of 0.1 V from 10 V at 0, so 7 Vpp sits at 100 - 70 = 30 and
        // 2.5 Vpp at 75.
        int bar;
        // A sine's RMS is its peak-to-peak value over 2 * sqrt(2): 7 / 2.828 = 2.47.
        QString vrms; // empty: the box is hidden
    } cases[] = {
        {"sine, 7 Vpp", 0, "7", QStringLiteral("7.00  "), 30, QStringLiteral("2.47")},
        {"square, 2.5 Vpp", 1, "2.5", QStringLiteral("2.50  "), 75, QString()},
    };
    for (const auto &c : cases) {
        GenSetupRig r;
        r.rig.form->SpeedButton25Click();
        TForm1_fgen *gen = r.windows.generator.get();
        ASSERT_TRUE(gen);
        press(c.button ? gen->SpeedButton11 : gen->SpeedButton10);
        gen->set_fg(1000, 0, 5);
        gen->Timer8Timer();
        ASSERT_EQ(gen->Image8->shownText, QStringLiteral("5.00  ")) << c.name;
        const QString file = r.rig.dir.filePath(QStringLiteral("a.set"));
        ASSERT_TRUE(r.rig.form->saveSetupTo(file));
        // Only the amplitude is altered in the saved text, so the recall meets a window that
        // differs from the file in that one value.
        QByteArray text = testutil::readBytes(file);
        ASSERT_TRUE(text.contains("Amplitude=5\r\n")) << c.name;
        text.replace("Amplitude=5\r\n", QByteArray("Amplitude=") + c.amplitude + "\r\n");
        ASSERT_TRUE(testutil::writeBytes(file, text));

        gen->Image8Click();
        if (!c.button)
            gen->Image1Click();
        ASSERT_FALSE(gen->Edit6->isHidden()) << c.name;
        r.rig.form->recallSetupFrom(file);
        EXPECT_TRUE(gen->Edit6->isHidden()) << c.name << ": the box is covered by the value typed before";
        EXPECT_TRUE(gen->Edit8->isHidden()) << c.name;
        EXPECT_EQ(gen->Image8->shownText, c.shown) << c.name;
        EXPECT_EQ(gen->TrackBar3->value(), c.bar) << c.name;
        EXPECT_EQ(gen->Panel9->isVisibleTo(gen), !c.vrms.isEmpty()) << c.name;
        if (!c.vrms.isEmpty())
            EXPECT_EQ(gen->Image1->shownText, c.vrms) << c.name;
    }
}
