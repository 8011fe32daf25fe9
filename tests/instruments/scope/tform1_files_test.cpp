/*
 * Runs the scope's set-up and data files through the main form on a FilesRig, whose scripted
 * dialogs supply file names and collect messages. A set-up is saved, the controls are changed and
 * the file is recalled, or one is written by hand and recalled; the buttons and the globals in
 * rig.g are compared afterwards. Handlers that ask for a file need their answer queued beforehand,
 * while saveSetupTo and recallSetupFrom take the path directly. The data test reads the saved
 * acquisition back through the DSO parser and then checks the refusal.
 */
#include "filesrig.h"

#include "scope/dsodatafile.h"
#include "testutil.h"
#include "instruments/support/testkeys.h"

#include <QSlider>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::FilesRig;

TEST(ScopeSetupFiles, SaveThenRecallRestoresTheControls)
{
    FilesRig rig;
    const QString file = rig.files.filePath(QStringLiteral("a.set"));
    rig.press(rig.timeButton("5ms"));
    rig.form->TrackBar1->setValue(40);
    rig.dialogs.fileAnswers = {file};
    rig.form->SaveSettings1Click();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(rig.dialogs.messages.isEmpty()) << rig.dialogs.messages.join(QLatin1Char('|')).toStdString();

    // Both controls are moved off their saved values, so the checks after the recall can only pass
    // if the recall itself sets them.
    rig.press(rig.timeButton("1ms"));
    rig.form->TrackBar1->setValue(-10);
    rig.dialogs.fileAnswers = {file};
    rig.form->RecallSettings1Click();
    EXPECT_TRUE(rig.timeButton("5ms")->isDown());
    EXPECT_EQ(rig.form->TrackBar1->value(), 40);
    EXPECT_FALSE(rig.g.SpectrumMode);
    EXPECT_EQ(rig.dialogs.fileQuestions.back().filter, QStringLiteral("Setup file (*.set);;All files (*.*)"));
}

TEST(ScopeSetupFiles, GigaSampleSetupEndsInThatMode)
{
    FilesRig rig;
    QByteArray text = "[Time]\r\n";
    for (const char *key : {"100ms", "50ms", "20ms", "10ms", "5ms", "2ms", "1ms", "0.5ms", "0.2ms", "0.1ms", "50us",
                            "20us", "10us", "5us", "2us", "1us", "0.5us", "0.2us", "0.1us"})
        text += QByteArray(key) + "=0\r\n";
    // The only 1 in the whole text is the third key of this section, so index 2 of GsButtons has
    // to end up pressed.
    text += "[Time_GS]\r\n0.2us=0\r\n0.1us=0\r\n0.05us=1\r\n0.02us=0\r\n";
    const QString file = rig.files.filePath(QStringLiteral("gs.set"));
    ASSERT_TRUE(testutil::writeBytes(file, text));
    rig.form->recallSetupFrom(file);
    EXPECT_TRUE(rig.form->GsButtons[2]->isDown()); // ".05us"
    EXPECT_TRUE(rig.g.GsMode);
}

// Saved in spectrum mode, a set-up keeps the channels the scope shows (the
// spectrum analyses one of them; the scope's come back with the scope), so
// a recall made in scope mode gives them back, also after the analysed
// channel was switched while the spectrum showed.
TEST(ScopeSetupFiles, SavedInSpectrumModeTheScopeChannelsComeBack)
{
    struct Case
    {
        bool ch1, ch2;
        bool switchInSpectrum; // CH2 "ON" pressed while the spectrum shows
    };
    for (const Case c : {Case{true, true, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}}) {
        FilesRig rig;
        TForm1 &f = *rig.form;
        const std::string label = std::to_string(c.ch1) + std::to_string(c.ch2) + std::to_string(c.switchInSpectrum);
        for (auto [on, wanted] : {std::pair{f.CH1on, c.ch1}, std::pair{f.CH2on, c.ch2}})
            if (on->isDown() != wanted) {
                on->setDown(wanted);
                on->onClick();
            }
        ASSERT_EQ(rig.g.Ch1On, c.ch1) << label;
        ASSERT_EQ(rig.g.Ch2On, c.ch2) << label;
        rig.press(f.SpectrumButton);
        if (c.switchInSpectrum)
            rig.press(f.CH2on);
        const QString file = rig.files.filePath(QStringLiteral("s.set"));
        ASSERT_TRUE(f.saveSetupTo(file)) << label;
        const QByteArray text = testutil::readBytes(file);
        // The match spans the line break, so On has to be the first key after its header: for
        // c.ch1 true the text sought is "[CH1]", a line end, then "On=1".
        EXPECT_TRUE(text.contains(QByteArray("[CH1]\r\nOn=") + (c.ch1 ? "1" : "0"))) << label;
        EXPECT_TRUE(text.contains(QByteArray("[CH2]\r\nOn=") + (c.ch2 ? "1" : "0"))) << label;

        rig.press(f.SpeedButton22);
        for (SpeedButton *on : {f.CH1on, f.CH2on}) { // both changed before the recall
            // Each channel now holds the opposite of its state before, so a recall that left the
            // channels alone would not go unnoticed.
            on->setDown(!on->isDown());
            on->onClick();
        }
        f.recallSetupFrom(file);
        EXPECT_TRUE(rig.g.SpectrumMode) << label; // as saved
        // The recall has brought the spectrum back, so it is left once more before the globals and
        // buttons are compared as the scope's own channels.
        rig.press(f.SpeedButton22);
        EXPECT_EQ(rig.g.Ch1On, c.ch1) << label;
        EXPECT_EQ(rig.g.Ch2On, c.ch2) << label;
        EXPECT_EQ(f.CH1on->isDown(), c.ch1) << label;
        EXPECT_EQ(f.CH2on->isDown(), c.ch2) << label;
    }
}

TEST(ScopeDataFiles, SaveWritesTheAcquisitionOrRefusesInDemoGigaSample)
{
    FilesRig rig;
    const QString file = rig.files.filePath(QStringLiteral("d.txt"));
    rig.run(2);
    rig.dialogs.fileAnswers = {file};
    rig.form->SaveDSOData1Click();
    const scope::DsoParse p = scope::parseDsoData(testutil::readBytes(file));
    EXPECT_EQ(p.error, scope::DsoParse::Error::None);
    EXPECT_TRUE(rig.dialogs.fileQuestions.back().askOverwrite);

    held(rig.g.GsMode) = true;
    rig.form->SaveDSOData1Click();
    ASSERT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_EQ(rig.dialogs.messages[0], QStringLiteral("This operation is not supported in the Demo Mode"));
    // Still the one question of the first save: the refusal comes before a file name is asked for,
    // which is why no second answer is queued.
    EXPECT_EQ(rig.dialogs.fileQuestions.size(), 1u);
}
