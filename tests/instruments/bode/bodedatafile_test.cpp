// The Bode data file: golden round trip, note block edge cases and damage.

#include "bode/bodedatafile.h"

#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bode;
using testutil::readBytes;
using testutil::writeBytes;

namespace {

const QString kGolden = QStringLiteral(TEST_DATA_DIR "/bode/twotraces.txt");

// Has to match twotraces.txt exactly, since one test compares the written bytes with that file.
// The memo holds two traces, each opened by its own header line: the first is in Vrms, the second
// in mVrms and starts with a DC point written as "  0".
BodeData goldenData()
{
    BodeData d;
    d.memo = {"  Hz\t Vrms\tdBV\tdeg",   "1.00\t2.000\t6.021\t-0.5",   "10.0\t1.414\t3.010\t-45.0",
              "100\t0.200\t-13.979\t-84.3", "  Hz\t mVrms\tdBV\tdeg", "  0\t20.00\t-33.979\t0.0",
              "1.00\t10.0\t-40.000\t12.5"};
    d.note = BodeNote{{"RC low-pass, 1k / 160n", "CH1 out, CH2 in"}, 120, 40, true};
    return d;
}

// Both sides must agree on having a note before either is dereferenced. The ASSERT returns from
// this helper alone, so a calling test carries on after a mismatch.
void expectEqual(const BodeData &a, const BodeData &b)
{
    EXPECT_EQ(a.memo, b.memo);
    ASSERT_EQ(a.note.has_value(), b.note.has_value());
    if (a.note) {
        EXPECT_EQ(a.note->lines, b.note->lines);
        EXPECT_EQ(a.note->x, b.note->x);
        EXPECT_EQ(a.note->y, b.note->y);
        EXPECT_EQ(a.note->transparent, b.note->transparent);
    }
}

} // namespace

// Writer and reader are each held against the same stored file, so an error made alike in both
// cannot cancel out as it could in a plain round trip.
TEST(BodeDataFile, WritesTheGoldenFileByteForByteAndReadsItBackEqual)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QString error;
    ASSERT_TRUE(writeBodeDataFile(path, goldenData(), &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), readBytes(kGolden));

    const auto back = readBodeDataFile(kGolden, &error);
    ASSERT_TRUE(back) << error.toStdString();
    expectEqual(*back, goldenData());
}

TEST(BodeDataFile, RoundTripsDoNotGrowTheNote)
{
    BodeData d = goldenData();
    for (int round = 0; round < 3; ++round) {
        const auto back = parseBodeData(composeBodeData(d.memo, d.note));
        ASSERT_TRUE(back);
        expectEqual(*back, d);
        // Each round starts from the previous result, so a blank line gained per pass would add up
        // and show against the last round's note.
        d = *back;
    }
}

TEST(BodeDataFile, NoNoteBlockWithoutNoteOrWithEmptyNote)
{
    const QStringList memo = goldenData().memo;
    EXPECT_EQ(composeBodeData(memo, std::nullopt), memo);
    // A note without lines counts as no note, even with a position set, and composing then gives
    // back the bare memo lines.
    EXPECT_EQ(composeBodeData(memo, BodeNote{{}, 5, 5, false}), memo);
    const auto back = parseBodeData(memo);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->memo, memo);
    EXPECT_FALSE(back->note);
}

TEST(BodeDataFile, CommentOnTheFirstOrSecondLineEmptiesTheMemo)
{
    // The order is marker, number of note lines, x, y, transparency, then the text. With a count
    // of 1 only "hello" belongs to the note, and the empty line after it is left out.
    const QStringList block = {"COMMENT", "1", "3", "4", "0", "hello", ""};
    for (const QStringList &lines : {block, QStringList{"  Hz\t Vrms\tdBV\tdeg"} + block}) {
        const auto d = parseBodeData(lines);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->memo.isEmpty());
        ASSERT_TRUE(d->note);
        EXPECT_EQ(d->note->lines, QStringList{"hello"});
        EXPECT_FALSE(d->note->transparent);
    }
}

TEST(BodeDataFile, BadNoteBlocksAreRejectedWhole)
{
    // The head is a valid memo, so a failure can come only from the block appended to it. The memo
    // must not be returned without its note: one bad field rejects everything.
    const QStringList head = {"  Hz\t Vrms\tdBV\tdeg", "1.00\t2.000\t6.021", ""};
    const struct {
        QStringList block;
        const char *why;
    } cases[] = {
        {{"COMMENT", "x", "1", "2", "0", "a"}, "count not a number"},
        {{"COMMENT", "1.5", "1", "2", "0", "a"}, "count not whole"},
        {{"COMMENT", "-1", "1", "2", "0", "a"}, "negative count"},
        {{"COMMENT", "3", "1", "2", "0", "a"}, "count past the end"},
        {{"COMMENT", "1", "1e3", "2", "0", "a"}, "x not whole"},
        {{"COMMENT", "1", "1", "", "0", "a"}, "y empty"},
        {{"COMMENT", "1", "1", "2", "yes", "a"}, "transparency not a number"},
        {{"COMMENT", "1", "1", "2"}, "block cut short"},
        {{"COMMENT", "99999999999", "1", "2", "0"}, "count beyond 32 bits"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(parseBodeData(head + c.block, &error)) << c.why;
        EXPECT_EQ(error, "Error found in data file") << c.why;
    }
}

TEST(BodeDataFile, UnreadableFileReportsAndGivesNothing)
{
    QString error;
    EXPECT_FALSE(readBodeDataFile(QStringLiteral("/nonexistent/bode.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(BodeDataFile, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    ASSERT_TRUE(writeBytes(path, "old"));
    QString error;
    EXPECT_FALSE(writeBodeDataFile(dir.filePath("missing/sub.txt"), goldenData(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("old"));
}

// Damage: the golden file cut after every line and with every byte flipped
// reads either whole (memo and note consistent with the text) or not at all.
TEST(BodeDataFile, DamagedGoldenFilesNeverCrashOrHalfRead)
{
    const QByteArray golden = readBytes(kGolden);
    ASSERT_FALSE(golden.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.txt");
    // A failed ASSERT in here leaves the lambda, not the test, so the loops below go on to the
    // next damaged file.
    const auto check = [&](const QByteArray &bytes) {
        ASSERT_TRUE(writeBytes(path, bytes));
        QString error;
        const auto d = readBodeDataFile(path, &error);
        if (!d) {
            EXPECT_FALSE(error.isEmpty());
            return;
        }
        // Whatever was read is a complete, consistent file of its own.
        const auto again = parseBodeData(composeBodeData(d->memo, d->note));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->memo, d->memo);
    };
    // The cut keeps the newline: "ab\ncd" gives "ab\n", then the whole text. At the end position
    // the size test comes first, so no byte past the end is read, and left() with a length beyond
    // the size returns everything.
    for (qsizetype at = 0; at <= golden.size(); ++at)
        if (at == golden.size() || golden[at] == '\n')
            check(golden.left(at + 1));
    for (qsizetype at = 0; at < golden.size(); ++at) {
        QByteArray flipped = golden;
        // The XOR changes four bits, the top one included, so an ASCII byte leaves the ASCII
        // range: a newline, 0x0A, becomes 0xAF and joins two lines. The fresh copy keeps the
        // damage to one byte at a time.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        check(flipped);
    }
}
