/*
 * Checks that oscilloscope data saved as text comes back through the loader, and what the window
 * looks like when a file is rejected. A test runs the instrument, saves with saveDsoDataTo, edits
 * the bytes where a case needs it, moves the instrument to other settings and then loads. That
 * order matters: without the change of settings in between, a load that did nothing could pass.
 * Results are read from the shared state g, the pressed buttons and two separate records, refusals
 * for rejected files and dialogs.messages for error texts.
 */
#include "filesrig.h"

#include "remote/remotecommand.h"
#include "remote/sharepublisher.h"
#include "scope/dsodatafile.h"
#include "sharedmem/sharedblock.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <unistd.h>

#include <string>

using LoaderRig = testsupport::FilesRig;

namespace {

// Counts lines from 1, as an editor does, and the line must exist because the list is indexed
// unchecked. Splitting at '\n' leaves the '\r' on the end of a line, so the new text gets its own
// '\r' and the CRLF endings survive the join.
QByteArray replaceLine(QByteArray file, int line, const QByteArray &text)
{
    QList<QByteArray> lines = file.split('\n');
    lines[line - 1] = text + "\r";
    return lines.join('\n');
}

} // namespace

TEST(DsoDataLoader, RoundTripRestoresSamplesButtonsAndNote)
{
    LoaderRig r;
    // The 2us time base is saved as "250 = 5us", so after the load it is the 5us button that is
    // expected down, not the one pressed here.
    r.press(r.timeButton("2us"));
    r.press(r.form->VoltsCh1[5]); // 1.5V
    r.press(r.form->VoltsCh2[2]); // 50mV
    r.run(2);
    r.note->setLines({QStringLiteral("Test point 4"), QString(), QStringLiteral("R12 open")});
    r.form->state().NoteX = 100;
    r.form->state().NoteY = 90;
    r.note->Button1->click();
    r.note->CheckBox1->click();
    const QString file = r.path("a.txt");
    ASSERT_TRUE(r.form->saveDsoDataTo(file));
    const QByteArray bytes = testutil::readBytes(file);
    EXPECT_TRUE(bytes.contains("\r\n250 = 5us\r\n"));
    // The 3 matches the three note lines, the empty one included, and 100 and 90 are the NoteX and
    // NoteY set above.
    EXPECT_TRUE(bytes.endsWith("COMMENT\r\n3\r\n100\r\n90\r\n1\r\nTest point 4\r\n\r\nR12 open\r\n"));
    const auto saved = r.samples();

    // Everything changed before the load.
    r.note->Button2->click();
    r.note->setLines({QStringLiteral("other")});
    r.press(r.timeButton("1ms"));
    r.press(r.form->VoltsCh1[6]);
    r.press(r.form->VoltsCh2[6]);
    r.run(1);
    r.press(r.form->SpectrumButton);
    r.form->fft1Click();
    ASSERT_TRUE(r.g.SpectrumMode);
    // Taken just before the load, so that the later comparison counts only what the load itself
    // published.
    const int published = r.published;

    ASSERT_TRUE(r.load(file));
    EXPECT_TRUE(r.refusals.isEmpty());
    EXPECT_TRUE(r.dialogs.messages.isEmpty()) << r.dialogs.messages.join('|').toStdString();
    EXPECT_EQ(r.samples(), saved);
    EXPECT_TRUE(r.timeButton("5us")->isDown());
    EXPECT_TRUE(r.form->VoltsCh1[5]->isDown());
    EXPECT_TRUE(r.form->VoltsCh2[2]->isDown());
    EXPECT_FALSE(r.g.SpectrumMode);
    EXPECT_GT(r.published, published); // the Single passes publish it
    EXPECT_FALSE(r.g.SaveDataReady);
    EXPECT_FALSE(r.g.FileData);
    EXPECT_EQ(r.note->lines(), (QStringList{QStringLiteral("Test point 4"), QString(), QStringLiteral("R12 open")}));
    EXPECT_TRUE(r.form->state().NoteShown);
    EXPECT_TRUE(r.form->state().NoteTransparent);
    EXPECT_TRUE(r.note->CheckBox1->isChecked());
    EXPECT_TRUE(r.note->Button2->isEnabled());
    EXPECT_EQ(r.form->state().NoteX, 100);
    EXPECT_EQ(r.form->state().NoteY, 90);
    // The load has to fill the spectrum's sample buffer as well as the oscilloscope's; one index
    // stands for the rest.
    EXPECT_EQ(r.g.SpectrumSamples[5], r.g.Samples[5]);
    EXPECT_TRUE(r.form->windowTitle().contains(QStringLiteral("a.txt")));
}

TEST(DsoDataLoader, GigaSampleAndCandidateTexts)
{
    LoaderRig r;
    r.run(1);
    const QString file = r.path("b.txt");
    ASSERT_TRUE(r.form->saveDsoDataTo(file));
    const QByteArray base = testutil::readBytes(file);
    struct Case
    {
        QByteArray time, ch1, ch2;
        const char *timeButton; // nullptr: the 1GS/s mode
        // Indexes into VoltsCh1 and VoltsCh2, for example 1 for 15mV and 3 for 0.15V.
        int ch1Row, ch2Row;
    } cases[] = {
        {"500 = 0.5us", "CH1:  32 = 1.5V~", "CH2:  32 = 5V", nullptr, 5, 6},
        {"125 = 0.5ms", "CH1:  32 = 15mV", "CH2:  32 = 0.15V", "0.5ms", 1, 3},
        {"125 = 100ms", "CH1:  32 = 5mV", "CH2:  32 = 15V", "100ms", 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time.toStdString());
        QByteArray text = replaceLine(base, 3, c.time);
        text = replaceLine(text, 6, c.ch1);
        text = replaceLine(text, 7, c.ch2);
        ASSERT_TRUE(testutil::writeBytes(file, text));
        ASSERT_TRUE(r.load(file));
        if (c.timeButton) {
            EXPECT_TRUE(r.timeButton(c.timeButton)->isDown());
            EXPECT_FALSE(r.g.GsMode);
        } else {
            EXPECT_TRUE(r.g.GsMode);
            EXPECT_TRUE(r.form->GsButtons[0]->isDown());
        }
        EXPECT_TRUE(r.form->VoltsCh1[c.ch1Row]->isDown());
        EXPECT_TRUE(r.form->VoltsCh2[c.ch2Row]->isDown());
        EXPECT_TRUE(r.dialogs.messages.isEmpty()) << r.dialogs.messages.join('|').toStdString();
    }
}

TEST(DsoDataLoader, TheSharedBlockEndsWithTheLoadedData)
{
    // Loaded from the oscilloscope and from the spectrum analyser, at a
    // real-time time base and in the 1GS/s mode: whatever the passes in
    // between published, the block holds the file's samples of both
    // channels with their scales and rate.
    struct Case
    {
        const char *name;
        QByteArray time;
        bool fromSpectrum;
        // Follows from the time line as samples divided by time: 250 in 5us gives 50000000 a
        // second, 125 in 0.5ms gives 250000, and 500 in 0.5us gives 1000000000.
        int32_t rate;
    } cases[] = {
        {"5us", "250 = 5us", false, 50000000},
        {"5us from the spectrum", "250 = 5us", true, 50000000},
        {"0.5ms from the spectrum", "125 = 0.5ms", true, 250000},
        {"1GS/s from the spectrum", "500 = 0.5us", true, 1000000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoaderRig r;
        // The process id keeps test processes running at the same time apart, and the case's index
        // in the array keeps the cases apart.
        const std::string name = "/loadtest_" + std::to_string(::getpid()) + "_" + std::to_string(&c - cases);
        platform::SharedBlock block(name, remote::kDsoBlockSize);
        ASSERT_TRUE(block.open());
        // Replaces the rig's own entry, so the counter has to be kept up here along with writing
        // the real block.
        r.entries.SaveShareData = [&r, &block] {
            ++r.published;
            remote::publishShareData(r.g, block);
        };
        r.press(r.form->VoltsCh1[5]); // 1.5V
        r.press(r.form->VoltsCh2[2]); // 50mV
        r.run(1);
        const QString file = r.path("shared.txt");
        ASSERT_TRUE(r.form->saveDsoDataTo(file));
        const auto saved = r.samples();
        QList<QByteArray> lines = testutil::readBytes(file).split('\n');
        // Index 2 is the file's third line. Samples and ranges stay as saved, so only the expected
        // rate differs between the cases.
        lines[2] = c.time + "\r";
        ASSERT_TRUE(testutil::writeBytes(file, lines.join('\n')));

        // Other ranges and other samples before the load.
        r.press(r.timeButton("10ms"));
        r.press(r.form->VoltsCh1[0]);
        r.press(r.form->VoltsCh2[7]);
        r.run(1);
        if (c.fromSpectrum) {
            r.press(r.form->SpectrumButton);
            r.form->fft1Click();
            r.run(1);
        }
        // Wipes what the earlier runs published; otherwise values left from them could satisfy the
        // checks below.
        block.fill(0, remote::kPublishedSlots, -1);

        ASSERT_TRUE(r.load(file));
        EXPECT_TRUE(r.dialogs.messages.isEmpty()) << r.dialogs.messages.join('|').toStdString();
        EXPECT_EQ(r.samples(), saved);
        std::vector<int32_t> ch2, ch1;
        for (int i = 0; i < 4096; ++i) {
            ch2.push_back(block.slot(remote::kSlotSamples2 + i));
            ch1.push_back(block.slot(remote::kSlotSamples1 + i));
        }
        // The saved samples hold channel 2 in the first 4096 places and channel 1 after it.
        EXPECT_EQ(ch2, std::vector<int32_t>(saved.begin(), saved.begin() + 4096));
        EXPECT_EQ(ch1, std::vector<int32_t>(saved.begin() + 4096, saved.end()));
        EXPECT_EQ(block.slot(remote::kSlotRate2), c.rate);
        EXPECT_EQ(block.slot(remote::kSlotRate1), c.rate);
        // Both scales come to 8 units per millivolt: 1500 * 8 = 12000 here and 50 * 8 = 400 for
        // channel 2.
        EXPECT_EQ(block.slot(remote::kSlotScale1), 12000); // 1.5V/div
        EXPECT_EQ(block.slot(remote::kSlotScale2), 400);   // 50mV/div
        // The zero position is published mirrored, so a ZeroCh1 of 100 would appear as 155.
        EXPECT_EQ(block.slot(remote::kSlotZero1), 255 - r.g.ZeroCh1);
        EXPECT_EQ(block.slot(remote::kSlotZero2), 255 - r.g.ZeroCh2);
        EXPECT_EQ(block.slot(remote::kSlotPresent), 1);
    }
}

// The file is saved at 1ms and the instrument then moved to 5ms, so a load that took partial
// effect would show in the time button. A damaged header line ends in a refusal, while a damaged
// sample row ends in a number conversion message; a case expects one of the two and the other
// empty.
TEST(DsoDataLoader, RefusedDamagedOrMissingFilesChangeNothing)
{
    LoaderRig r;
    r.press(r.timeButton("1ms"));
    r.run(1);
    const QString file = r.path("c.txt");
    ASSERT_TRUE(r.form->saveDsoDataTo(file));
    const QByteArray good = testutil::readBytes(file);
    r.press(r.timeButton("5ms"));
    r.run(1);
    const auto before = r.samples();

    struct Case
    {
        QByteArray bytes;
        QString refusal; // the "File Error" text, or empty
        QString message; // the error message, or empty
    } cases[] = {
        {replaceLine(good, 3, "125 = 7s"), QStringLiteral("c.txt  is not a valid Oscivue data file."), {}},
        {replaceLine(good, 7, "CH2:"), QStringLiteral("c.txt  is not a valid Oscivue data file."), {}},
        {replaceLine(good, 20, "9\t12x\t3"), {}, QStringLiteral("'12x' is not a valid integer value")},
        {good.left(good.indexOf("\r\n100\t")), {}, QStringLiteral("'' is not a valid integer value")},
    };
    for (const Case &c : cases) {
        r.refusals.clear();
        r.dialogs.messages.clear();
        ASSERT_TRUE(testutil::writeBytes(file, c.bytes));
        EXPECT_FALSE(r.load(file));
        // Joining an empty list gives an empty string, which Qt compares equal to the null QString
        // of a case that expects nothing.
        EXPECT_EQ(r.refusals.join('|'), c.refusal);
        EXPECT_EQ(r.dialogs.messages.join('|'), c.message);
        EXPECT_EQ(r.samples(), before);
        EXPECT_TRUE(r.timeButton("5ms")->isDown());
        // A failed load must not record the file's name either.
        EXPECT_TRUE(r.g.DataFileName.isEmpty());
    }
    r.refusals.clear();
    EXPECT_FALSE(r.load(r.path("missing.txt")));
    EXPECT_EQ(r.refusals, QStringList{QStringLiteral("missing.txt  could not be opened.")});
    EXPECT_EQ(r.samples(), before);
}

TEST(DsoDataLoader, OpenAsksInTheDataFolderAndCancelDoesNothing)
{
    LoaderRig r;
    // Routes the entry to the loader's own LoadDsoData, which asks for a file instead of being
    // handed a path.
    r.entries.loadDsoData = [&r] { r.loader->LoadDsoData(); };
    r.entries.loadDsoData();
    // Stops the test here if no question was recorded, since the next lines index the first one.
    ASSERT_EQ(r.dialogs.fileQuestions.size(), 1u);
    EXPECT_EQ(r.dialogs.fileQuestions[0].filter, QStringLiteral("Text file (*.txt)"));
    EXPECT_TRUE(r.dialogs.fileQuestions[0].folder.endsWith(QStringLiteral("data")));
    EXPECT_TRUE(r.refusals.isEmpty());
}

// The enabled states are worked out in File1Click, so it is called again after each change before
// the items are checked. With no data ready both are off, after a run SaveDSOData1 is on, and in
// the spectrum mode SaveDataAs1 takes its place.
TEST(DsoDataLoader, TheFileMenuEnablesTheSaveItemsByMode)
{
    LoaderRig r;
    r.g.SaveDataReady = false;
    r.form->File1Click();
    EXPECT_FALSE(r.form->SaveDSOData1->isEnabled());
    EXPECT_FALSE(r.form->SaveDataAs1->isEnabled());
    r.run(1);
    r.form->File1Click();
    EXPECT_TRUE(r.form->SaveDSOData1->isEnabled());
    r.press(r.form->SpectrumButton);
    r.form->fft1Click();
    r.form->File1Click();
    EXPECT_FALSE(r.form->SaveDSOData1->isEnabled());
    EXPECT_TRUE(r.form->SaveDataAs1->isEnabled());
}
