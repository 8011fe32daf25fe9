#include "generator/curve.h"
#include "generator/generatorwindows.h"
#include "instruments/scope/windowrig.h"

#include "testutil.h"

#include "controls/windowplace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using testsupport::WindowRig;

namespace {

struct Switching
{
    explicit Switching(const QByteArray &ini = {})
        : rig(false, ini)
        , windows(rig.g, rig.driver, rig.dialogs, *rig.form, rig.entries)
    {
        windows.beforeCreate = [this](TForm1_fgen &f) {
            ++created;
            f.pump = [] {};
        };
        rig.form->onClosed = [this] { ++scopeClosed; };
    }
    WindowRig rig;
    GeneratorWindows windows;
    int created = 0;
    int scopeClosed = 0;
};

} // namespace

TEST(GeneratorSwitching, FunctionGeneratorMakesTheWindowOnceAndShowsIt)
{
    Switching s;
    s.rig.start();
    EXPECT_TRUE(s.rig.form->SpeedButton25->isEnabled());
    s.rig.form->SpeedButton25Click();
    ASSERT_TRUE(s.windows.generator);
    EXPECT_TRUE(s.rig.g.GenCreated);
    EXPECT_EQ(s.rig.g.Form1_fgen, s.windows.generator.get());
    EXPECT_EQ(s.windows.state.GenHardware, 0); // demo mode
    EXPECT_TRUE(s.windows.generator->isVisible());
    s.windows.generator->showMinimized();
    s.rig.g.DemoMode = false;
    s.rig.form->SpeedButton25Click();
    EXPECT_EQ(s.created, 1);
    EXPECT_EQ(s.windows.state.GenHardware, 10);
    EXPECT_FALSE(s.windows.generator->isMinimized());

    // The keep-alive entry reaches the generator (no port here: nothing to
    // see but that it is connected), the recorder's menus switch.
    ASSERT_TRUE(s.rig.entries.genKeepAlive);
    s.rig.entries.genKeepAlive();
    s.rig.entries.generatorRecorderMenus(false);
    EXPECT_FALSE(s.windows.generator->HideOscilloscope1->isEnabled());
    s.rig.entries.generatorRecorderMenus(true);
    EXPECT_TRUE(s.windows.generator->HideOscilloscope1->isEnabled());

    // The scope's close closes the generator first: "FGen.ini" is written.
    EXPECT_TRUE(s.rig.form->close());
    EXPECT_TRUE(QFile::exists(s.rig.dir.filePath(QStringLiteral("FGen.ini"))));
    EXPECT_EQ(s.scopeClosed, 1);
}

TEST(GeneratorSwitching, WithTheScopeHiddenClosingTheGeneratorEndsTheProgram)
{
    Switching s("[Menu_220]\r\nHide_scope=1\r\n");
    s.rig.start(); // the hidden scope opens the generator itself
    ASSERT_TRUE(s.windows.generator);
    EXPECT_EQ(s.created, 1);
    EXPECT_TRUE(s.windows.generator->HideOscilloscope1->isChecked());
    EXPECT_TRUE(s.windows.generator->close());
    EXPECT_FALSE(s.rig.g.GenCreated);
    EXPECT_TRUE(s.rig.form->isClosed());
    EXPECT_EQ(s.scopeClosed, 1); // "Oscivue.ini" written once
    EXPECT_TRUE(s.rig.iniText().contains(QStringLiteral("Running=0")));
    EXPECT_TRUE(QFile::exists(s.rig.dir.filePath(QStringLiteral("FGen.ini"))));
}

TEST(GeneratorSwitching, ACancelledEditorQuestionKeepsEverythingOpen)
{
    Switching s;
    s.rig.start();
    s.rig.form->SpeedButton25Click();
    TForm1_fgen &gen = *s.windows.generator;
    gen.SpeedButton10->press();
    gen.hooks.waveEditorQuestion = [](QuitPlan::Answer &) { return false; };
    EXPECT_FALSE(s.rig.form->close());
    EXPECT_FALSE(s.rig.form->isClosed());
    EXPECT_TRUE(gen.isVisible());
    EXPECT_FALSE(s.windows.state.GenOutputOff);
    EXPECT_EQ(s.scopeClosed, 0);
    gen.hooks.waveEditorQuestion = [](QuitPlan::Answer &) { return true; };
    EXPECT_TRUE(s.rig.form->close());
    EXPECT_EQ(s.scopeClosed, 1);
}

TEST(GeneratorSwitching, TheWaveEditorPreviewsThroughTheGeneratorAndItsCancelKeepsTheProgramOpen)
{
    Switching s;
    s.rig.start();
    TWave_editor1 &editor = s.windows.waveEditor;
    EXPECT_FALSE(editor.isVisible()); // made hidden at the start
    s.rig.form->SpeedButton25Click();
    TForm1_fgen &gen = *s.windows.generator;
    gen.Wavedataeditor1Click();
    EXPECT_TRUE(editor.isVisible());

    // The preview goes through the generator's second table, not its output.
    const std::vector<int16_t> output = s.windows.state.GenWaveTable;
    editor.Memo1->insertPlainText(QStringLiteral("0\n255"));
    editor.SpeedButton4Click();
    EXPECT_EQ(s.windows.state.GenPreviewSamples[0], 254);
    EXPECT_EQ(editor.picture(), curve::curve_1(s.windows.state.GenPreviewSamples));
    EXPECT_EQ(s.windows.state.GenWaveTable, output);

    // Cancel, also with the editor hidden: scope, generator and editor stay.
    editor.hide();
    s.rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::Cancel};
    EXPECT_FALSE(s.rig.form->close());
    EXPECT_FALSE(s.rig.form->isClosed());
    EXPECT_EQ(s.scopeClosed, 0);
    EXPECT_TRUE(gen.isVisible());
    EXPECT_TRUE(editor.isVisible()); // shown again
    EXPECT_FALSE(s.windows.state.WaveEditorMayClose);
    EXPECT_EQ(s.rig.dialogs.yesNoCancels, QStringList{QStringLiteral("Save changes to file?")});

    // No: everything closes, and "FGen.ini" keeps the editor's place.
    platform::setOuterGeometry(&editor, QRect(120, 130, 480, 340));
    s.rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No};
    EXPECT_TRUE(s.rig.form->close());
    EXPECT_EQ(s.scopeClosed, 1);
    EXPECT_FALSE(editor.isVisible());
    const QByteArray ini = testutil::readBytes(s.rig.dir.filePath(QStringLiteral("FGen.ini")));
    EXPECT_TRUE(ini.contains("[Wave_Editor]\r\nTop=130\r\nLeft=120\r\nWidth=480\r\nHeight=340\r\n")) << ini.constData();
}

TEST(GeneratorSwitching, FGenIniPlacesTheWaveEditor)
{
    Switching s;
    ASSERT_TRUE(testutil::writeBytes(s.rig.dir.filePath(QStringLiteral("FGen.ini")),
                                     "[MainForm]\r\nStatus=1\r\n[Wave_Editor]\r\nTop=77\r\nLeft=66\r\nWidth=500\r\n"));
    const int height = platform::outerGeometry(&s.windows.waveEditor).height();
    s.rig.start();
    s.rig.form->SpeedButton25Click();
    // A missing key keeps the outer size.
    EXPECT_EQ(platform::outerGeometry(&s.windows.waveEditor), QRect(66, 77, 500, height));
    // Closing the generator alone hides an unmodified editor without a question.
    s.windows.generator->Wavedataeditor1Click();
    EXPECT_TRUE(s.windows.generator->close());
    EXPECT_FALSE(s.windows.waveEditor.isVisible());
    EXPECT_TRUE(s.rig.dialogs.yesNoCancels.isEmpty());
}

TEST(GeneratorSwitching, ToolsMenuShowsTheWaveSequenceWhereFGenIniPutsIt)
{
    Switching s;
    testutil::writeBytes(s.rig.dir.filePath(QStringLiteral("FGen.ini")),
                         "[MainForm]\r\nStatus=1\r\n[Wave_Sequence]\r\nTop=100\r\nLeft=120\r\nHeight=400\r\n");
    EXPECT_FALSE(s.windows.waveSequence.isVisible()); // made hidden at the start
    const QRect design = platform::outerGeometry(&s.windows.waveSequence);
    s.rig.start();
    s.rig.form->SpeedButton25Click();
    TForm1_fgen &gen = *s.windows.generator;
    // Keys that are missing keep the window's own value.
    EXPECT_EQ(platform::outerGeometry(&s.windows.waveSequence), QRect(120, 100, design.width(), 400));
    gen.WaveSequence1Click();
    EXPECT_TRUE(s.windows.waveSequence.isVisible());

    // A step keeps the scope's Run and Single as they were around it.
    s.rig.form->SpeedButtonSingle->setEnabled(false);
    s.windows.sequenceOps.scopeButtons(false);
    EXPECT_FALSE(s.rig.form->SpeedButtonRun->isEnabled());
    s.windows.sequenceOps.scopeButtons(true);
    EXPECT_TRUE(s.rig.form->SpeedButtonRun->isEnabled());
    EXPECT_FALSE(s.rig.form->SpeedButtonSingle->isEnabled());

    platform::setOuterGeometry(&s.windows.waveSequence, QRect(130, 110, 500, 420));
    EXPECT_TRUE(gen.close());
    const QByteArray ini = testutil::readBytes(s.rig.dir.filePath(QStringLiteral("FGen.ini")));
    EXPECT_TRUE(ini.contains("[Wave_Sequence]\r\nTop=110\r\nLeft=130\r\nHeight=420\r\nWidth=500\r\n")) << ini.toStdString();
}

TEST(GeneratorSwitching, WhileTheRecorderShowsClosingTheGeneratorLeavesTheScopeHidden)
{
    Switching s;
    s.rig.start();
    bool recorder = true;
    s.rig.entries.recorderVisible = [&recorder] { return recorder; };
    // The recorder's "Function Generator": it keeps the screen.
    s.rig.form->SpeedButton25Click();
    s.rig.form->hide();
    s.rig.entries.generatorRecorderMenus(false);
    TForm1_fgen &gen = *s.windows.generator;
    EXPECT_TRUE(gen.close());
    EXPECT_FALSE(s.rig.form->isVisible()) << "the oscilloscope came up over the recorder";
    EXPECT_EQ(s.scopeClosed, 0);

    // The recorder hands the screen back: the generator's items return.
    recorder = false;
    s.rig.form->show();
    s.rig.entries.generatorRecorderMenus(true);
    s.rig.form->SpeedButton25Click();
    EXPECT_TRUE(gen.HideOscilloscope1->isEnabled());
    EXPECT_TRUE(gen.close());
    EXPECT_TRUE(s.rig.form->isVisible());
}

// An edited wave sequence list is asked about when its window closes and
// when the program ends: Yes saves, No gives it up, Cancel keeps the window
// and the program open.
TEST(GeneratorSwitching, AnEditedSequenceListIsNeverLostSilently)
{
    using Answer = ScopeDialogs::Answer;
    const QString asked = QStringLiteral("The text in the edit window has changed.\rDo you want to save changes?");
    Switching s;
    s.rig.start();
    s.rig.form->SpeedButton25Click();
    TForm900 &sequence = s.windows.waveSequence;
    s.windows.generator->WaveSequence1Click();
    sequence.Memo1->insertPlainText(QStringLiteral("1 1000 0 5 2"));

    // Cancel, quitting and closing the window: everything stays.
    s.rig.dialogs.yesNoCancelAnswers = {Answer::Cancel, Answer::Cancel};
    EXPECT_FALSE(s.rig.form->close());
    EXPECT_FALSE(sequence.close());
    EXPECT_EQ(s.rig.dialogs.yesNoCancels, QStringList({asked, asked}));
    EXPECT_EQ(s.scopeClosed, 0);
    EXPECT_FALSE(s.rig.form->isClosed());
    EXPECT_TRUE(sequence.isVisible());
    EXPECT_TRUE(s.windows.generator->isVisible());
    EXPECT_TRUE(sequence.listEdited());

    // No, closing the window: it closes, and the end asks no more.
    s.rig.dialogs.yesNoCancelAnswers = {Answer::No};
    EXPECT_TRUE(sequence.close());
    EXPECT_FALSE(sequence.isVisible());
    EXPECT_EQ(s.rig.dialogs.yesNoCancels.size(), 3);

    // Yes, quitting: the list is saved, then the program ends.
    s.windows.generator->WaveSequence1Click();
    sequence.Memo1->insertPlainText(QStringLiteral("\n3 500 0 2 1"));
    const QString path = s.rig.dir.filePath(QStringLiteral("steps.txt"));
    s.rig.dialogs.yesNoCancelAnswers = {Answer::Yes};
    s.rig.dialogs.fileAnswers = {path};
    EXPECT_TRUE(s.rig.form->close());
    EXPECT_EQ(s.rig.dialogs.yesNoCancels.size(), 4);
    EXPECT_EQ(s.scopeClosed, 1);
    EXPECT_TRUE(testutil::readBytes(path).contains("3 500 0 2 1"));
}

// The windows that follow the generator close with it: Fine Tune and the
// wave sequence window (whose run ends, its list kept) do not stay on the
// screen without it, nor come back when it opens again; their menu items
// open them again.
TEST(GeneratorSwitching, ItsToolWindowsCloseWithTheGenerator)
{
    Switching s;
    s.rig.start();
    s.rig.form->SpeedButton25Click();
    TForm1_fgen &gen = *s.windows.generator;
    TForm900 &sequence = s.windows.waveSequence;
    gen.Calibrate1Click();
    gen.WaveSequence1Click();
    ASSERT_TRUE(s.windows.fineTune.isVisible());
    ASSERT_TRUE(sequence.isVisible());
    const QStringList list = sequence.lines();
    sequence.Button1->click();
    ASSERT_TRUE(sequence.engine().active());

    EXPECT_TRUE(gen.close());
    EXPECT_FALSE(s.windows.fineTune.isVisible());
    EXPECT_FALSE(sequence.isVisible());
    EXPECT_FALSE(sequence.engine().active()) << "a sequence plays on with its window gone";
    EXPECT_TRUE(s.windows.state.GenOutputOff);
    EXPECT_EQ(sequence.lines(), list);
    EXPECT_TRUE(s.rig.dialogs.yesNoCancels.isEmpty());

    s.rig.form->SpeedButton25Click();
    ASSERT_TRUE(gen.isVisible());
    EXPECT_FALSE(s.windows.fineTune.isVisible());
    EXPECT_FALSE(sequence.isVisible());
    gen.Calibrate1Click();
    gen.WaveSequence1Click();
    EXPECT_TRUE(s.windows.fineTune.isVisible());
    EXPECT_TRUE(sequence.isVisible());
}
