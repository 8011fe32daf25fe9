// The wave sequence window on the generator window and its emulator, timed
// by a fake clock, with scripted dialogs and a fake serial port.

#include "genwindowrig.h"

#include "generator/commform.h"
#include "generator/comport.h"
#include "generator/seqport.h"
#include "generator/tform900.h"
#include "generator/waveseqops.h"
#include "generator/wavefiles.h"
#include "instruments/support/fakeclock.h"
#include "instruments/support/ptypeer.h"

#include "controls/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::FakeClock;
using testsupport::GenWindowRig;
using Latch = testsupport::Wfg30Emulator::Latch;

namespace {

struct FakePort : SequencePort
{
    bool ShowSetupDialog() override
    {
        ++setups;
        return answerOk;
    }
    void Open() override
    {
        if (!openError.isEmpty())
            throw std::runtime_error(openError.toStdString());
        open = true;
        if (OnOpen)
            OnOpen();
    }
    void Close() override { open = false; }
    bool Connected() const override { return open; }
    QString settingsText() const override { return QStringLiteral("COM1,9600,8,N,1"); }
    QByteArray ReadStr(int count) override
    {
        const QByteArray r = queued.left(count);
        queued.remove(0, r.size());
        return r;
    }
    // Characters arriving on the line.
    void write(const QByteArray &bytes)
    {
        queued += bytes;
        if (open && OnRxChar)
            OnRxChar(int(queued.size()));
    }

    bool open = false;
    int setups = 0;
    bool answerOk = true; // the settings dialog's answer
    QString openError;
    QByteArray queued;
};

struct SeqRig : GenWindowRig
{
    // fakePort false: the window's own serial port.
    // "Serial Port" chosen and its settings dialog answered OK.
    void chooseSerial()
    {
        platform::ScopedModalScript ok([](QDialog &d) { d.accept(); });
        seq->RadioButton2->click();
    }

    explicit SeqRig(bool fakePort = true)
    {
        create();
        g.AppFolder = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("lib"));
        QFile::copy(QStringLiteral(ASSETS_DIR "/lib/burst01.lib"), dir.filePath(QStringLiteral("lib/burst01.lib")));
        ops = std::make_unique<FgenSequenceOps>(g, [this](bool on) {
            scopeOn = on;
            ++scopeCalls;
        });
        ops->settings = &s; // as the generator's windows wire it
        seq = std::make_unique<TForm900>(g, dialogs, *ops);
        auto t1 = clock.timer(50);
        auto fast = clock.timer(1000);
        auto t3 = clock.timer(500);
        timer1 = t1.get();
        fastTimer = fast.get();
        seq->replaceTimers(std::move(t1), std::move(fast), std::move(t3));
        if (fakePort)
            seq->setPort(&port);
        seq->help = [this](const QString &chm, int command, int data, const QString &hlp, const QString &topic) {
            helpCalls << QStringLiteral("%1 %2 %3 %4 %5").arg(chm).arg(command).arg(data).arg(hlp, topic);
            return true;
        };
    }
    ~SeqRig() { seq.reset(); }

    QStringList labels() const
    {
        return {seq->Label1->text(), seq->Label2->text(), seq->Label3->text(), seq->Label4->text(),
                seq->Label5->text()};
    }
    std::vector<std::vector<uint8_t>> offs() const
    {
        std::vector<std::vector<uint8_t>> r;
        for (const auto &strobes : emu.unlatchedSelections())
            if (!strobes.empty())
                r.push_back(strobes);
        return r;
    }

    FakeClock clock;
    FakeClock::Timer *timer1 = nullptr;
    FakeClock::Timer *fastTimer = nullptr;
    FakePort port;
    std::unique_ptr<FgenSequenceOps> ops;
    std::unique_ptr<TForm900> seq;
    bool scopeOn = true;
    int scopeCalls = 0;
    QStringList helpCalls;
};

const QStringList kZeros(5, QStringLiteral("0"));

} // namespace

TEST(WaveSequenceWindow, DefaultListPlaysOnTheGenerator)
{
    SeqRig rig;
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence"));
    EXPECT_EQ(rig.labels(), kZeros);
    EXPECT_TRUE(rig.seq->Button4->isHidden());
    rig.seq->Button1->click();
    EXPECT_FALSE(rig.seq->Button1->isEnabled());
    EXPECT_FALSE(rig.seq->Button2->isEnabled());

    struct Step { int64_t at; Latch latch; int function; QStringList labels; };
    const Step steps[] = {
        {50, {0x9C67, 0xE50D}, 1, {"1", "125.5", "-4.5", "7.5", "10"}},
        {10050, {0x0301, 0xF9BF}, 2, {"2", "1000", "2.5", "10", "5"}},
        {15050, {0, 0}, 7, {"4", "400", "0", "8", "10"}},
        {25050, {0, 0}, 7, {"0", "700", "0", "7", "10"}},
    };
    for (const Step &s : steps) {
        rig.clock.advanceTo(s.at - 1);
        const auto latches = rig.emu.latches().size();
        rig.clock.advanceTo(s.at);
        EXPECT_GT(rig.emu.latches().size(), latches) << s.at;
        if (s.latch.controlWord) {
            EXPECT_EQ(rig.emu.latches().back(), s.latch) << s.at;
        }
        EXPECT_EQ(rig.s.GenFunctionType, s.function) << s.at;
        EXPECT_EQ(rig.labels(), s.labels) << s.at;
        EXPECT_FALSE(rig.s.GenOutputOff) << s.at;
        EXPECT_TRUE(rig.scopeOn);
    }
    // Step 3 played the library file; step 4 ("previous") kept it.
    EXPECT_EQ(rig.s.SeqLibraryFile, QStringLiteral("burst01.lib"));
    const auto burst = wavefiles::readLibrary(*wavefiles::readWholeFile(QStringLiteral(ASSETS_DIR "/lib/burst01.lib")));
    EXPECT_TRUE(std::equal(burst.period.begin(), burst.period.end(), rig.s.GenWaveTable.begin()));
    EXPECT_EQ(rig.s.GenFunctionType, 7);

    // The countdown of step 4, a second apart.
    rig.clock.advanceTo(26050);
    EXPECT_EQ(rig.seq->Label5->text(), QStringLiteral("9"));
    rig.clock.advanceTo(34050);
    EXPECT_EQ(rig.seq->Label5->text(), QStringLiteral("1"));

    const auto offs = rig.offs().size();
    rig.clock.advanceTo(35049);
    EXPECT_FALSE(rig.s.GenOutputOff);
    rig.clock.advanceTo(35050);
    EXPECT_TRUE(rig.s.GenOutputOff);
    ASSERT_GT(rig.offs().size(), offs);
    EXPECT_EQ(rig.offs().back(), (std::vector<uint8_t>{0x7F, 0xFF}));
    EXPECT_EQ(rig.labels(), kZeros);
    EXPECT_TRUE(rig.seq->Button1->isEnabled());
    EXPECT_TRUE(rig.seq->Button2->isEnabled());
    EXPECT_FALSE(rig.timer1->enabled());
    EXPECT_FALSE(rig.fastTimer->enabled());
    EXPECT_EQ(rig.scopeCalls, 10); // off and on again around each of five ticks
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
}

// Each step's voltage is the one the generator's amplitude box, its bar and
// (for the sine) the VRMS box show, also when the user had clicked the
// amplitude box to type a value and left it open.
TEST(WaveSequenceWindow, EachStepShowsItsAmplitudeOnTheGenerator)
{
    SeqRig rig;
    rig.form->Image8Click();
    ASSERT_FALSE(rig.form->Edit6->isHidden());
    rig.seq->Button1->click();
    const struct
    {
        int64_t at;
        QString shown;
        int bar;
        QString vrms; // empty: the box is hidden
    } steps[] = {
        {50, QStringLiteral("7.50  "), 25, QStringLiteral("2.65")},
        {10050, QStringLiteral("10.00  "), 0, QString()},
        {15050, QStringLiteral("8.00  "), 20, QString()},
        {25050, QStringLiteral("7.00  "), 30, QString()},
    };
    for (const auto &s : steps) {
        rig.clock.advanceTo(s.at);
        EXPECT_TRUE(rig.form->Edit6->isHidden()) << s.at << ": the box is covered by the value typed before";
        EXPECT_EQ(rig.form->Image8->shownText, s.shown) << s.at;
        EXPECT_EQ(rig.form->TrackBar3->value(), s.bar) << s.at;
        EXPECT_EQ(rig.form->Panel9->isVisibleTo(rig.form.get()), !s.vrms.isEmpty()) << s.at;
        if (!s.vrms.isEmpty())
            EXPECT_EQ(rig.form->Image1->shownText, s.vrms) << s.at;
    }
}

TEST(WaveSequenceWindow, SaveAsWritesTheListByteForByte)
{
    SeqRig rig;
    const QString path = rig.dir.filePath(QStringLiteral("list.txt"));
    rig.dialogs.fileAnswers.push_back(path);
    EXPECT_TRUE(rig.seq->Saveas1Click());
    ASSERT_EQ(rig.dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(rig.dialogs.fileQuestions[0].fileName, QStringLiteral("noname.txt"));
    EXPECT_EQ(rig.dialogs.fileQuestions[0].filter, QStringLiteral("Text file (*.txt);;All files (*.*)"));
    EXPECT_EQ(testutil::readBytes(path), wavelist::joinForSave(wavelist::defaultList()));
    EXPECT_EQ(testutil::readBytes(path),
              QByteArray("1\t125.5\t-4.5\t7.5\t10\r\n2\t1000\t2.5\t10\t5\r\n4\t400\t0\t8\t10\tburst01.lib\r\n"
                         "0\t700\t0\t7\t10\r\n\r\n"));
    EXPECT_EQ(rig.seq->SeqListFileName, path);
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence - list.txt"));

    // The dialog keeps its name; a save that fails is reported and leaves
    // the name.
    rig.dialogs.fileAnswers.push_back(rig.dir.filePath(QStringLiteral("no/such/folder/x.txt")));
    EXPECT_FALSE(rig.seq->Saveas1Click());
    EXPECT_EQ(rig.dialogs.fileQuestions[1].fileName, path);
    EXPECT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_EQ(rig.seq->SeqListFileName, path);
}

TEST(WaveSequenceWindow, OpenReadsTheListOrLeavesEverything)
{
    SeqRig rig;
    const QString list = rig.dir.filePath(QStringLiteral("steps.txt"));
    testutil::writeBytes(list, "1\t100\t0\t5\t1\r\n2\t200\t0\t5\t1\n");
    rig.dialogs.fileAnswers.push_back(list);
    rig.seq->Button2->click();
    EXPECT_EQ(rig.dialogs.fileQuestions.at(0).folder, rig.dir.path());
    EXPECT_EQ(rig.seq->lines(), (QStringList{"1\t100\t0\t5\t1", "2\t200\t0\t5\t1"}));
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence - steps.txt"));
    EXPECT_FALSE(rig.seq->listEdited());

    // A file that cannot be read: a message, and list, name and caption stay.
    rig.dialogs.fileAnswers.push_back(rig.dir.filePath(QStringLiteral("missing.txt")));
    rig.seq->Button2->click();
    EXPECT_EQ(rig.dialogs.messages.size(), 1);
    EXPECT_EQ(rig.seq->lines().size(), 2);
    EXPECT_EQ(rig.seq->SeqListFileName, list);
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence - steps.txt"));

    // An edited list is asked about first: Cancel, and Yes with the save
    // cancelled, keep it; No opens.
    rig.seq->Memo1->appendPlainText(QStringLiteral("3\t300\t0\t5\t1"));
    ASSERT_TRUE(rig.seq->listEdited());
    const auto asked = rig.dialogs.fileQuestions.size();
    rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::Cancel, ScopeDialogs::Answer::Yes,
                                      ScopeDialogs::Answer::No};
    rig.seq->Button2->click();
    EXPECT_EQ(rig.dialogs.fileQuestions.size(), asked);
    rig.seq->Button2->click(); // the Save As dialog, cancelled
    EXPECT_EQ(rig.dialogs.fileQuestions.size(), asked + 1);
    EXPECT_EQ(rig.dialogs.fileQuestions.back().caption, QStringLiteral("Save As"));
    EXPECT_EQ(rig.seq->lines().size(), 3);
    const QString empty = rig.dir.filePath(QStringLiteral("empty.txt"));
    testutil::writeBytes(empty, "");
    rig.dialogs.fileAnswers.push_back(empty);
    rig.seq->Button2->click();
    EXPECT_EQ(rig.dialogs.yesNoCancels.size(), 3);
    EXPECT_EQ(rig.dialogs.yesNoCancels[0],
              QStringLiteral("The text in the edit window has changed.\rDo you want to save changes?"));

    // An empty list: one empty line, and "Run" ends at once with the output off.
    EXPECT_EQ(rig.seq->lines(), QStringList{QString()});
    rig.form->SpeedButton10->press();
    ASSERT_FALSE(rig.s.GenOutputOff);
    rig.seq->Button1->click();
    rig.clock.advance(50);
    EXPECT_TRUE(rig.s.GenOutputOff);
    EXPECT_FALSE(rig.seq->engine().active());
}

TEST(WaveSequenceWindow, ClosingStopsWithTheOutputOff)
{
    for (const char *list : {"1\t100\t0\t5\t0", "1\t100\t0\t5\t20"}) {
        SeqRig rig;
        rig.seq->Memo1->setPlainText(QString::fromLatin1(list));
        rig.seq->show();
        rig.seq->Button1->click();
        rig.clock.advance(50);
        ASSERT_FALSE(rig.s.GenOutputOff) << list;
        EXPECT_EQ(rig.seq->Button4->isHidden(), QByteArray(list).endsWith("20")) << list;
        rig.seq->close();
        EXPECT_TRUE(rig.s.GenOutputOff) << list;
        EXPECT_FALSE(rig.seq->engine().active()) << list;
        EXPECT_EQ(rig.labels(), kZeros) << list;
        rig.clock.advance(60000);
        EXPECT_EQ(rig.labels(), kZeros) << list;
    }
}

// No to "save changes?" on closing gives the edits up: the window shows the
// list last opened or saved (the default list where there is none) under its
// name, asks nothing more, and a later save writes that list.
TEST(WaveSequenceWindow, NoOnClosingBringsBackTheListLastOpenedOrSaved)
{
    enum class Source { Default, Opened, Saved };
    for (Source source : {Source::Default, Source::Opened, Source::Saved}) {
        const int n = static_cast<int>(source);
        SeqRig rig;
        QStringList kept = wavelist::defaultList();
        QString title = QStringLiteral("Wave Sequence");
        const QString list = rig.dir.filePath(QStringLiteral("steps.txt"));
        if (source == Source::Opened) {
            testutil::writeBytes(list, "1\t100\t0\t5\t1\r\n2\t200\t0\t5\t1\r\n");
            rig.dialogs.fileAnswers.push_back(list);
            rig.seq->Button2->click();
            kept = {"1\t100\t0\t5\t1", "2\t200\t0\t5\t1"};
        } else if (source == Source::Saved) {
            rig.seq->Memo1->setPlainText(QStringLiteral("2\t300\t0\t5\t1"));
            rig.dialogs.fileAnswers.push_back(list);
            ASSERT_TRUE(rig.seq->Saveas1Click()) << n;
            kept = {"2\t300\t0\t5\t1"};
        }
        if (source != Source::Default)
            title += QStringLiteral(" - steps.txt");
        ASSERT_EQ(rig.seq->lines(), kept) << n;
        rig.seq->show();
        rig.seq->Memo1->appendPlainText(QStringLiteral("3\t999\t0\t5\t1"));
        rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No};
        EXPECT_TRUE(rig.seq->close()) << n;
        ASSERT_EQ(rig.dialogs.yesNoCancels.size(), 1) << n;

        rig.seq->show();
        EXPECT_EQ(rig.seq->lines(), kept) << n;
        EXPECT_EQ(rig.seq->windowTitle(), title) << n;
        EXPECT_FALSE(rig.seq->listEdited()) << n;
        EXPECT_TRUE(rig.seq->close()) << n;
        EXPECT_EQ(rig.dialogs.yesNoCancels.size(), 1) << n << ": nothing left to ask about";

        const QString later = rig.dir.filePath(QStringLiteral("later.txt"));
        rig.dialogs.fileAnswers.push_back(later);
        ASSERT_TRUE(rig.seq->Saveas1Click()) << n;
        EXPECT_EQ(testutil::readBytes(later), wavelist::joinForSave(kept)) << n;
    }
}

TEST(WaveSequenceWindow, NextStepHasTheFocusAndPlaysTheNextLine)
{
    SeqRig rig;
    rig.seq->Memo1->setPlainText(QStringLiteral("1\t100\t0\t5\t0\n2\t300\t1\t4\t0"));
    rig.seq->show();
    rig.seq->Button1->click();
    rig.clock.advance(50);
    ASSERT_FALSE(rig.seq->Button4->isHidden());
    rig.seq->Memo1->setFocus();
    rig.clock.advance(500); // Timer3 brings the focus back
    EXPECT_EQ(rig.seq->focusWidget(), rig.seq->Button4);
    rig.seq->Button4->click();
    rig.clock.advance(50);
    EXPECT_EQ(rig.labels()[1], QStringLiteral("300"));
    EXPECT_EQ(rig.s.GenFunctionType, 2);
}

TEST(WaveSequenceWindow, SerialLinesPlayOnTheGenerator)
{
    SeqRig rig;
    rig.seq->RadioButton2->click();
    EXPECT_EQ(rig.port.setups, 1);
    ASSERT_TRUE(rig.port.open);
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence - Input Port: COM1,9600,8,N,1"));
    EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("COM Setup.."));
    EXPECT_FALSE(rig.seq->CheckBox1->isEnabled());
    EXPECT_EQ(rig.seq->lines(), QStringList{QString()});
    rig.clock.advance(50); // nothing yet: waits with the output off
    EXPECT_TRUE(rig.s.GenOutputOff);

    rig.port.write("1\t2\r");
    rig.port.write("1\t100\t0\t5\t3\r\n");
    EXPECT_EQ(rig.seq->lines(), QStringList{"1\t100\t0\t5\t3"});
    const auto latches = rig.emu.latches().size();
    rig.clock.advance(50);
    ASSERT_GT(rig.emu.latches().size(), latches);
    EXPECT_EQ(rig.emu.latches().back(), (Latch{0x8301, 0xC57F}));
    EXPECT_EQ(rig.seq->Label5->text(), QStringLiteral("3"));
    EXPECT_EQ(rig.timer1->interval(), 3000);
    rig.clock.advance(3000); // ran out: cleared, off, waiting
    EXPECT_TRUE(rig.s.GenOutputOff);
    EXPECT_EQ(rig.seq->lines(), QStringList{QString()});
    EXPECT_TRUE(rig.seq->Button4->isHidden());

    // Back to "File ": the port closes, the serial session ends.
    rig.seq->RadioButton1->click();
    EXPECT_FALSE(rig.port.open);
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence"));
    EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("Open..."));
    EXPECT_TRUE(rig.seq->Button1->isEnabled());
    EXPECT_TRUE(rig.seq->CheckBox1->isEnabled());
    EXPECT_FALSE(rig.seq->engine().active());
}

TEST(WaveSequenceWindow, SerialModeAsksAboutAnEditedListAndReportsPortErrors)
{
    SeqRig rig;
    rig.seq->Memo1->appendPlainText(QStringLiteral("x"));
    rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::Cancel};
    rig.seq->RadioButton2->click();
    EXPECT_TRUE(rig.seq->RadioButton1->isChecked());
    EXPECT_EQ(rig.port.setups, 0);
    EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("Open..."));

    const QString message = QStringLiteral(
        "The selected COM port is either not supported or is being used by another device.\rSelect another port.");
    rig.port.openError = message;
    rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No};
    rig.seq->RadioButton2->click();
    EXPECT_TRUE(rig.seq->RadioButton2->isChecked());
    EXPECT_EQ(rig.dialogs.messages, QStringList{message});
    EXPECT_FALSE(rig.port.open);
    EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("COM Setup.."));
    EXPECT_TRUE(rig.seq->lines().last() == QStringLiteral("x")); // not cleared
    rig.port.openError.clear();
    rig.seq->Button2->click();
    EXPECT_TRUE(rig.port.open);

    // Without a port at all: the same message.
    SeqRig none;
    none.seq->setPort(nullptr);
    none.seq->RadioButton2->click();
    EXPECT_EQ(none.dialogs.messages, QStringList{message});
}

// Choosing "Serial Port" and closing its settings without OK opens no port:
// the window goes back to what is in force, the file, with its list as it
// was and editable. A later choice with OK opens the port.
TEST(WaveSequenceWindow, SettingsClosedWithoutOkLeaveTheFileAsTheSource)
{
    SeqRig rig;
    rig.seq->Memo1->setPlainText(QStringLiteral("1\t100\t0\t5\t3"));
    rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No};
    rig.port.answerOk = false;
    rig.seq->RadioButton2->click();
    EXPECT_EQ(rig.port.setups, 1);
    EXPECT_FALSE(rig.port.open);
    EXPECT_TRUE(rig.seq->RadioButton1->isChecked());
    EXPECT_FALSE(rig.seq->RadioButton2->isChecked());
    EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("Open..."));
    EXPECT_FALSE(rig.seq->Memo1->isReadOnly());
    EXPECT_TRUE(rig.seq->CheckBox1->isEnabled());
    EXPECT_EQ(rig.seq->lines(), QStringList{QStringLiteral("1\t100\t0\t5\t3")});
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());

    rig.port.answerOk = true;
    rig.dialogs.yesNoCancelAnswers = {ScopeDialogs::Answer::No};
    rig.seq->RadioButton2->click();
    EXPECT_TRUE(rig.port.open);
    EXPECT_TRUE(rig.seq->RadioButton2->isChecked());
    EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("COM Setup.."));
}

TEST(WaveSequenceWindow, HelpOpensPage113)
{
    SeqRig rig;
    rig.seq->Help1->trigger();
    EXPECT_EQ(rig.helpCalls, QStringList{QStringLiteral("WFG30.chm 15 113 WFG30.HLP Wave_Sequence")});
    EXPECT_TRUE(QFile::exists(QStringLiteral(ASSETS_DIR "/Info/WFG30/113.htm")));
}

TEST(WaveSequenceWindow, ALineArrivingWhileTheGeneratorTransfersPlaysAfterTheStep)
{
    SeqRig rig;
    rig.seq->RadioButton2->click();
    rig.clock.advance(50);
    // The generator pumps messages while it waits for a transfer: the
    // second line arrives then.
    bool sent = false;
    rig.form->pump = [&] {
        ++rig.pumps;
        if (!sent && rig.seq->engine().applying()) {
            sent = true;
            rig.port.write("2\t1000\t2.5\t10\t0\r");
        }
    };
    rig.port.write("1\t100\t0\t5\t0\r");
    rig.clock.advance(50);
    ASSERT_TRUE(sent);
    EXPECT_EQ(rig.labels()[1], QStringLiteral("100"));
    EXPECT_EQ(rig.s.GenFunctionType, 1);
    EXPECT_EQ(rig.seq->lines().size(), 2);
    EXPECT_TRUE(rig.timer1->enabled()); // the second step follows
    rig.clock.advance(50);
    EXPECT_EQ(rig.labels()[1], QStringLiteral("1000"));
    EXPECT_EQ(rig.s.GenFunctionType, 2);
    EXPECT_EQ(rig.emu.latches().back(), (Latch{0x0301, 0xF9BF}));
}

TEST(WaveSequenceWindow, LinesFromAPseudoTerminalPlay)
{
    PtyPeer peer{1};
    ASSERT_TRUE(peer.valid());
    SeqRig rig(false);
    rig.chooseSerial();
    ASSERT_TRUE(rig.seq->ComPort1().Connected());
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence - Input Port: COM1,9600,8,N,1"));
    rig.clock.advance(50);
    auto linesAre = [&](const QStringList &expected) {
        return QTest::qWaitFor([&] { return rig.seq->lines() == expected; }, 3000);
    };

    ASSERT_TRUE(peer.write("1\t100\t0\t5\t3\r\n"));
    ASSERT_TRUE(linesAre({"1\t100\t0\t5\t3"}));
    rig.clock.advance(50);
    EXPECT_EQ(rig.emu.latches().back(), (Latch{0x8301, 0xC57F}));
    EXPECT_EQ(rig.timer1->interval(), 3000);
    rig.clock.advance(3000); // played out: cleared, waiting
    ASSERT_EQ(rig.seq->lines(), QStringList{QString()});

    // A short line is dropped, two lines in one write both come, LF alone
    // ends a line, and after 100 characters without a line end the next
    // good line still comes.
    ASSERT_TRUE(peer.write("1\t2\r"));
    ASSERT_TRUE(peer.write("2\t200\t0\t5\t0\r\n3\t300\t0\t5\t0\n"));
    ASSERT_TRUE(peer.write(QByteArray(100, '7') + "\r1\t400\t0\t5\t0\r"));
    ASSERT_TRUE(linesAre({"2\t200\t0\t5\t0", "3\t300\t0\t5\t0", "1\t400\t0\t5\t0"}));
    rig.clock.advance(50);
    EXPECT_EQ(rig.labels()[1], QStringLiteral("200"));

    // "File " closes the port.
    rig.seq->RadioButton1->click();
    EXPECT_FALSE(rig.seq->ComPort1().Connected());
}

// In serial mode the list is what the port delivered: the user's typing
// does not land in it, so the next line received plays and the output
// stays on. Back to "File " the list takes typing again.
TEST(WaveSequenceWindow, TypingOverTheReceivedListLosesNoLine)
{
    PtyPeer peer{1};
    ASSERT_TRUE(peer.valid());
    SeqRig rig(false);
    rig.chooseSerial();
    ASSERT_TRUE(rig.seq->ComPort1().Connected());
    rig.clock.advance(50);
    auto lastLineIs = [&](const QString &expected) {
        return QTest::qWaitFor([&] { return rig.seq->lines().last() == expected; }, 3000);
    };
    const QString first = QStringLiteral("1\t100\t0\t5\t0");
    ASSERT_TRUE(peer.write(first.toLatin1() + "\r\n"));
    ASSERT_TRUE(lastLineIs(first));
    rig.clock.advance(50);
    ASSERT_EQ(rig.s.GenFunctionType, 1);
    ASSERT_FALSE(rig.s.GenOutputOff); // waits for the next line

    // The user selects the list and types over it, a line end included.
    QTest::keyClick(rig.seq->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rig.seq->Memo1, QStringLiteral("abc"));
    QTest::keyClick(rig.seq->Memo1, Qt::Key_Return);
    EXPECT_EQ(rig.seq->lines(), QStringList{first});
    EXPECT_FALSE(rig.seq->listEdited());

    const QString second = QStringLiteral("2\t1000\t2.5\t10\t0");
    ASSERT_TRUE(peer.write(second.toLatin1() + "\r\n"));
    ASSERT_TRUE(lastLineIs(second));
    rig.clock.advance(50);
    EXPECT_EQ(rig.labels()[1], QStringLiteral("1000"));
    EXPECT_EQ(rig.s.GenFunctionType, 2);
    EXPECT_FALSE(rig.s.GenOutputOff);
    EXPECT_EQ(rig.seq->lines(), QStringList({first, second}));
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());

    rig.seq->RadioButton1->click();
    rig.seq->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(rig.seq->Memo1, QStringLiteral("x"));
    EXPECT_TRUE(rig.seq->listEdited());
}

TEST(WaveSequenceWindow, AMissingOrBusyPortIsReportedAndStaysClosed)
{
    {
        qputenv("BENCHSCOPE_COM1", "/nonexistent/ttyQ");
        SeqRig rig(false);
        platform::ScopedModalScript ok([](QDialog &d) { d.accept(); });
        rig.seq->RadioButton2->click();
        qunsetenv("BENCHSCOPE_COM1");
        EXPECT_EQ(rig.dialogs.messages, QStringList{comtext::cannotOpen()});
        EXPECT_FALSE(rig.seq->ComPort1().Connected());
        EXPECT_TRUE(rig.seq->RadioButton2->isChecked());
        EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence"));
    }
    PtyPeer peer{1};
    ASSERT_TRUE(peer.valid());
    TComPort holder;
    holder.Open();
    ASSERT_TRUE(holder.Connected());
    SeqRig rig(false);
    platform::ScopedModalScript ok([](QDialog &d) { d.accept(); });
    rig.seq->RadioButton2->click();
    EXPECT_EQ(rig.dialogs.messages, QStringList{comtext::cannotOpen()});
    EXPECT_FALSE(rig.seq->ComPort1().Connected());
}

// Escape in "Communication Settings" (it has only OK) closes it without
// applying: choosing "Serial Port" leaves the port closed, with no message,
// and "COM Setup.." on an open port leaves it open on its settings, caption
// and all. The connector is changed in the dialog before Escape.
TEST(WaveSequenceWindow, EscapeInTheSettingsAppliesNothingAndOpensNoPort)
{
    PtyPeer peer{1};
    ASSERT_TRUE(peer.valid());
    PtyPeer second{2};
    ASSERT_TRUE(second.valid());
    const auto escape = [](QDialog &d) {
        auto *settings = qobject_cast<TCommFrm *>(&d);
        ASSERT_TRUE(settings);
        settings->connectorBox->setCurrentIndex(1); // "COM 2"
        settings->baudRateBox->setCurrentIndex(0);  // "110"
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at && at->window() == &d ? at : static_cast<QWidget *>(&d), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    };
    {
        SeqRig rig(false);
        platform::ScopedModalScript script(escape);
        rig.seq->RadioButton2->click();
        EXPECT_FALSE(rig.seq->ComPort1().Connected());
        EXPECT_EQ(rig.seq->ComPort1().Port(), COM1);
        EXPECT_EQ(rig.seq->ComPort1().BaudRate(), br9600);
        EXPECT_TRUE(rig.dialogs.messages.isEmpty());
        EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence"));
        // No port is open: the file stays the source, as the window shows.
        EXPECT_TRUE(rig.seq->RadioButton1->isChecked());
        EXPECT_EQ(rig.seq->Button2->text(), QStringLiteral("Open..."));
    }
    SeqRig rig(false);
    rig.chooseSerial();
    ASSERT_TRUE(rig.seq->ComPort1().Connected());
    {
        platform::ScopedModalScript script(escape);
        rig.seq->Button2->click(); // "COM Setup.."
    }
    EXPECT_TRUE(rig.seq->ComPort1().Connected());
    EXPECT_EQ(rig.seq->ComPort1().Port(), COM1);
    EXPECT_EQ(rig.seq->windowTitle(), QStringLiteral("Wave Sequence - Input Port: COM1,9600,8,N,1"));
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
    // Lines still come on COM1.
    ASSERT_TRUE(peer.write("1\t100\t0\t5\t3\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.seq->lines() == QStringList{"1\t100\t0\t5\t3"}; }, 3000));
}
