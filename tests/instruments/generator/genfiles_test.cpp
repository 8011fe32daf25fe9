/*
 * Drives the loading of wave files through the generator's windows, from a button press or a
 * sequence step to the wave table and the emulated sample memory. Files are written to a temporary
 * application folder and their paths queued as file dialog answers, which a press then uses up.
 * The tests look at the state, the window title, the messages and the emulator together, because a
 * failed load must leave the earlier wave in place.
 */
#include "genwindowrig.h"

#include "generator/wavefiles.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;

namespace {

// The windows are created first, then AppFolder is pointed at the temporary folder. The library
// dialog is expected to open in its lib subfolder, so that exists before a test puts a file there.
struct FilesRig : GenWindowRig
{
    FilesRig()
    {
        create();
        g.AppFolder = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("lib"));
    }
    QString put(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        testutil::writeBytes(path, text);
        return path;
    }
};

} // namespace

TEST(GeneratorFiles, LibraryThroughMoreFunctionsUploadsTheFile)
{
    FilesRig rig;
    const QByteArray text = "0\r\n255\r\n";
    // The answer must be queued before the press, since the dialog is asked while the press is
    // handled.
    rig.dialogs.fileAnswers.push_back(rig.put(QStringLiteral("lib/ramp.lib"), text));
    rig.more->SpeedButton4->press();
    ASSERT_EQ(rig.s.GenFunctionType, 7);
    EXPECT_TRUE(rig.more->SpeedButton4->isDown());
    EXPECT_EQ(rig.form->windowTitle(), QStringLiteral("Function Generator ramp.lib"));
    EXPECT_TRUE(rig.s.GenLibFileName.endsWith(QStringLiteral("lib/ramp.lib")));
    EXPECT_EQ(rig.dialogs.fileQuestions.at(0).folder, rig.dir.path() + QStringLiteral("/lib"));
    const auto read = wavefiles::readLibrary(text);
    // This form of std::equal stops at the end of read.period, so only that many entries at the
    // start of GenWaveTable are compared.
    EXPECT_TRUE(std::equal(read.period.begin(), read.period.end(), rig.s.GenWaveTable.begin()));
    // The ramp reached the sample memory: low and high samples both there.
    const auto &mem = rig.emu.memory();
    // Loose bounds: they show that both ends of the swing arrived, not the exact samples.
    EXPECT_LT(*std::min_element(mem.begin(), mem.end()), 40);
    EXPECT_GT(*std::max_element(mem.begin(), mem.end()), 215);
    EXPECT_TRUE(rig.dialogs.messages.isEmpty());
}

TEST(GeneratorFiles, FailedLibraryReadsChangeNothing)
{
    FilesRig rig;
    rig.form->SpeedButton11->press(); // square
    const auto table = rig.s.GenWaveTable;
    const QString title = rig.form->windowTitle();
    // An unchanged latch count at the end of each case means that no new words were sent to the
    // hardware.
    const auto latches = rig.emu.latches().size();

    struct Case { QString path; QStringList messages; };
    // A single value is refused without a message, a lone malformed line with the fixed text. The
    // asterisk marks a case where one message of whatever wording is accepted.
    const Case cases[] = {
        {rig.put(QStringLiteral("lib/one.lib"), "128\r\n"), {}},
        {rig.put(QStringLiteral("lib/bad.lib"), "5( )\r\n"), {QStringLiteral("Error found in data file")}},
        {rig.dir.filePath(QStringLiteral("lib/none.lib")), {QStringLiteral("*")}},
    };
    for (const Case &c : cases) {
        rig.dialogs.messages.clear();
        rig.dialogs.fileAnswers.push_back(c.path);
        rig.more->SpeedButton4->press();
        EXPECT_FALSE(rig.more->SpeedButton4->isDown()) << c.path.toStdString();
        EXPECT_EQ(rig.s.GenFunctionType, 2) << c.path.toStdString();
        EXPECT_EQ(rig.s.GenWaveTable, table) << c.path.toStdString();
        EXPECT_EQ(rig.form->windowTitle(), title) << c.path.toStdString();
        EXPECT_TRUE(rig.s.GenLibFileName.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(rig.emu.latches().size(), latches) << c.path.toStdString();
        if (c.messages == QStringList{QStringLiteral("*")})
            EXPECT_EQ(rig.dialogs.messages.size(), 1) << c.path.toStdString(); // the system's error text
        else
            EXPECT_EQ(rig.dialogs.messages, c.messages) << c.path.toStdString();
    }
}

TEST(GeneratorFiles, MalformedCountWarnsOnceAndStillLoads)
{
    FilesRig rig;
    // Two lines have a malformed count, yet one message is shown and type 7 is set. In the test
    // above, a file with nothing but such a line is refused.
    rig.dialogs.fileAnswers.push_back(rig.put(QStringLiteral("lib/w.lib"), "0\r\n7(x)\r\n9( )\r\n255\r\n"));
    rig.more->SpeedButton4->press();
    EXPECT_EQ(rig.s.GenFunctionType, 7);
    EXPECT_EQ(rig.dialogs.messages, QStringList{QStringLiteral("Error found in data file")});
}

TEST(GeneratorFiles, SampleSequenceThroughMoreFunctions)
{
    FilesRig rig;
    rig.dialogs.fileAnswers.push_back(rig.put(QStringLiteral("s.SEQ"), "12.7\r\n200,5\r\n-3\r\n300\r\n"));
    rig.more->SpeedButton7->press();
    EXPECT_EQ(rig.s.GenFunctionType, 8);
    EXPECT_EQ(rig.s.GenSeqCount, 4);
    EXPECT_EQ(rig.form->Label19->text(), QStringLiteral("4"));
    // The first value is at index 1. 29682 is 32766 - 12 * 257, so 12.7 counts as 12 and larger
    // file values give lower table values. By that scale 300 would pass the 16-bit range; it ends
    // at -32766.
    EXPECT_EQ(rig.s.GenWaveTable[1], 29682);
    EXPECT_EQ(rig.s.GenWaveTable[4], -32766);

    // A file that cannot be read: a message, and the sequence stays.
    rig.dialogs.fileAnswers.push_back(rig.dir.filePath(QStringLiteral("missing.seq")));
    rig.more->SpeedButton7->press();
    EXPECT_EQ(rig.s.GenSeqCount, 4);
    EXPECT_EQ(rig.dialogs.messages.size(), 1);
}

TEST(GeneratorFiles, SequenceStepLibraryIsLookedUpInLib)
{
    FilesRig rig;
    rig.put(QStringLiteral("lib/burst01.lib"), "0\r\n255\r\n0\r\n");
    // The name differs in case from the file on disk, so the lookup has to succeed on a
    // case-sensitive file system too.
    rig.s.SeqLibraryFile = QStringLiteral("BURST01.LIB");
    EXPECT_TRUE(rig.form->file3_count());
    EXPECT_EQ(rig.form->windowTitle(), QStringLiteral("Function Generator burst01.lib"));
    // The points 0, 255, 0 peak in the middle of the period, and index 16000 holds that peak.
    // Finding it again at the end shows that the two failed lookups left the table alone.
    EXPECT_EQ(rig.s.GenWaveTable[16000], 32766);

    rig.s.SeqLibraryFile = QStringLiteral("absent.lib");
    EXPECT_FALSE(rig.form->file3_count());
    rig.s.SeqLibraryFile.clear();
    EXPECT_FALSE(rig.form->file3_count());
    EXPECT_TRUE(rig.dialogs.messages.isEmpty()); // a missing step file only falls back
    EXPECT_EQ(rig.s.GenWaveTable[16000], 32766);
}
