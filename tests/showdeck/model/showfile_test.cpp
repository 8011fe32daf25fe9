/*
 * Pins down the show file format and how its reader treats damage. A show is a sequence of text
 * lines: the group count with three lines for each group, then the scene count with the scenes,
 * their steps and their levels nested below. The tests encode shows and compare bytes, parse them
 * back, and replace, cut or flip parts of known good files. The reader must return whole items
 * only, name the line where it stopped, and tell a damaged show that can still be applied from a
 * file that is no show at all. Whatever it returns must survive another save and open.
 */
#include "model/showfile.h"

#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace showdeck;
using Status = ShowFileReadResult::Status;

namespace {

QByteArray golden(const char *name)
{
    const QByteArray bytes = testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/shows/") + QLatin1String(name));
    // Without this check a missing data file would look like an empty show file and make later
    // checks fail in a confusing way.
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

QByteArray encode(const ShowFile &show)
{
    return encodeShowFile(show.fixtures, show.scenes);
}

// The show of the worked example: one group of Par.dmx (2 channels) and the
// scene "Intro" with one step fading both channels in over 2.5 s.
ShowFile introShow()
{
    ShowFile show;
    // The arguments after the name are channels per fixture, number of fixtures and start channel.
    // The last is not written to the file.
    show.fixtures.Add("0", "Par.dmx", 2, 1, 1);
    const ScenePtr scene = show.scenes.Add("1", "Intro");
    scene->Loops = 1;
    const SceneStepPtr step = scene->Steps()->Add("1", "00:02.5", "00:00.0");
    step->SceneChannel()->Add("1", 0, true, 255, 255);
    step->SceneChannel()->Add("2", 0, true, 255, 255);
    return show;
}

QByteArray withLine(QByteArray bytes, int lineIndex, const QByteArray &replacement)
{
    QList<QByteArray> lines = bytes.split('\n');
    // Splitting at the line feed leaves the carriage return at the end of each piece, so the
    // replacement needs its own to keep the line ending intact.
    lines[lineIndex] = replacement + "\r";
    return lines.join('\n');
}

// Returns the first n lines with their line ends. n must not exceed the number of line feeds: a
// search that finds nothing returns -1, which sets the position back to 0.
QByteArray firstLines(const QByteArray &bytes, int n)
{
    qsizetype at = 0;
    for (int i = 0; i < n; ++i)
        at = bytes.indexOf('\n', at) + 1;
    return bytes.left(at);
}

// True when every item of part is whole and equal to the item at the same
// place of full: what a damaged file may yield.
bool isWholePrefix(const ShowFile &part, const ShowFile &full)
{
    // Fewer items are fine, more are not: damage may shorten a show but must not invent anything.
    // Keys and start channels are not compared.
    if (part.fixtures.Count() > full.fixtures.Count() || part.scenes.Count() > full.scenes.Count())
        return false;
    for (int g = 1; g <= part.fixtures.Count(); ++g) {
        const auto a = part.fixtures.Item(g), b = full.fixtures.Item(g);
        if (a->FileName != b->FileName || a->Channels != b->Channels || a->NumberOf != b->NumberOf)
            return false;
    }
    for (int s = 1; s <= part.scenes.Count(); ++s) {
        const auto a = part.scenes.Item(s), b = full.scenes.Item(s);
        if (a->SceneName != b->SceneName || a->Loops != b->Loops || a->Steps()->Count() > b->Steps()->Count())
            return false;
        // A scene that had steps must keep at least one of them; otherwise the reader has to leave
        // it out. A scene saved without steps is whole as it is.
        if (a->Steps()->Count() == 0 && b->Steps()->Count() > 0)
            return false;
        for (int t = 1; t <= a->Steps()->Count(); ++t) {
            const auto x = a->Steps()->Item(t), y = b->Steps()->Item(t);
            // A step may be absent but not shorter: its level count has to match exactly, whereas
            // a scene may have lost steps at its end.
            if (x->FadeTime != y->FadeTime || x->WaitTime != y->WaitTime ||
                x->SceneChannel()->Count() != y->SceneChannel()->Count())
                return false;
            for (int k = 1; k <= x->SceneChannel()->Count(); ++k) {
                const auto p = x->SceneChannel()->Item(k), q = y->SceneChannel()->Item(k);
                if (p->ChannelValue != q->ChannelValue || p->Changed != q->Changed || p->Dif != q->Dif ||
                    p->Prev != q->Prev)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(ShowFile, WorkedExampleIsWrittenAndReadByteForByte)
{
    const QByteArray expected = golden("intro.shw");
    // Ties the code to a file on disk. Two matching mistakes in writer and reader would pass a
    // round trip but not this comparison.
    EXPECT_EQ(encode(introShow()), expected);

    const ShowFileReadResult r = parseShowFile(expected);
    ASSERT_EQ(r.status, Status::Ok) << r.reason.toStdString();
    // 0 stands for no damage, since real line numbers start at 1.
    EXPECT_EQ(r.damagedLine, 0);
    ASSERT_EQ(r.show.fixtures.Count(), 1);
    const auto group = r.show.fixtures.Item(1);
    // Keys are not in the file but follow from the position: groups count from "0", scenes and
    // levels from "1".
    EXPECT_EQ(group->Key, "0");
    EXPECT_EQ(group->FileName, "Par.dmx");
    EXPECT_EQ(group->Channels, 2);
    EXPECT_EQ(group->NumberOf, 1);
    ASSERT_EQ(r.show.scenes.Count(), 1);
    const auto scene = r.show.scenes.Item(1);
    EXPECT_EQ(scene->Key, "1");
    EXPECT_EQ(scene->SceneName, "Intro");
    EXPECT_EQ(scene->Loops, 1);
    ASSERT_EQ(scene->Steps()->Count(), 1);
    const auto step = scene->Steps()->Item(1);
    EXPECT_EQ(step->FadeTime, "00:02.5");
    EXPECT_EQ(step->WaitTime, "00:00.0");
    ASSERT_EQ(step->SceneChannel()->Count(), 2);
    for (int k = 1; k <= 2; ++k) {
        const auto level = step->SceneChannel()->Item(k);
        EXPECT_EQ(level->Key, QString::number(k));
        EXPECT_EQ(level->ChannelValue, 0);
        EXPECT_TRUE(level->Changed);
        EXPECT_EQ(level->Dif, 255);
        EXPECT_EQ(level->Prev, 255);
    }
    EXPECT_EQ(encode(r.show), expected);
}

TEST(ShowFile, SeveralGroupsScenesAndStepSizesRoundTrip)
{
    const QByteArray expected = golden("several.shw");
    const ShowFileReadResult r = parseShowFile(expected);
    ASSERT_EQ(r.status, Status::Ok) << r.reason.toStdString();
    EXPECT_EQ(r.show.fixtures.Count(), 2);
    EXPECT_EQ(r.show.fixtures.Item(2)->Key, "1");
    ASSERT_EQ(r.show.scenes.Count(), 3);
    EXPECT_EQ(r.show.scenes.Item(1)->SceneName, QString::fromUtf8("Opening Café")); // byte E9 on disk
    const auto blackout = r.show.scenes.Item(2)->Steps()->Item(1);
    // A step may hold no levels and empty times; it still counts as a whole step and must not be
    // dropped.
    EXPECT_EQ(blackout->SceneChannel()->Count(), 0);
    EXPECT_EQ(blackout->FadeTime, "");
    const auto chase = r.show.scenes.Item(3)->Steps();
    EXPECT_EQ(chase->Item(1)->SceneChannel()->Count(), 4);
    EXPECT_EQ(chase->Item(2)->SceneChannel()->Count(), 10);
    EXPECT_EQ(encode(r.show), expected);

    // Through the disk: save, open, save gives the same bytes.
    QTemporaryDir dir;
    const QString first = dir.filePath("a.shw"), second = dir.filePath("b.shw");
    QString error;
    ASSERT_TRUE(writeShowFile(first, r.show.fixtures, r.show.scenes, &error)) << error.toStdString();
    const ShowFileReadResult again = readShowFile(first);
    ASSERT_EQ(again.status, Status::Ok);
    ASSERT_TRUE(writeShowFile(second, again.show.fixtures, again.show.scenes, &error));
    EXPECT_EQ(testutil::readBytes(second), expected);
}

TEST(ShowFile, LineFeedOnlyFilesReadTheSame)
{
    QByteArray lf = golden("several.shw");
    // Only the reader accepts bare line feeds. Saving again gives the carriage returns back, so
    // the result equals the untouched golden file.
    lf.replace("\r\n", "\n");
    const ShowFileReadResult r = parseShowFile(lf);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(encode(r.show), golden("several.shw"));
}

TEST(ShowFile, SmallShapesAreWrittenAsTheFormatSays)
{
    struct Case
    {
        const char *what;
        std::function<ShowFile()> make;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"empty show", [] { return ShowFile(); }, "0\r\n0\r\n"},
        {"groups but no scenes (S = 0 still saves)",
         [] {
             ShowFile s;
             s.fixtures.Add("0", "Spot.dmx", 12, 2, 1);
             return s;
         },
         "1\r\nSpot.dmx\r\n12\r\n2\r\n0\r\n"},
        {"scenes without groups, empty times, no levels",
         [] {
             ShowFile s;
             for (int i = 1; i <= 3; ++i) {
                 const auto sc = s.scenes.Add(QString::number(i), "S" + QString::number(i));
                 sc->Loops = static_cast<int16_t>(-i);
             }
             // Only the second scene gets a step, so its bytes go on after the loops with 1 step,
             // 0 levels and two empty lines for the times. The line that opens each scene reads 3
             // in all three scenes, so it is not the scene's key.
             s.scenes.Item(2)->Steps()->Add("1", "", "");
             return s;
         },
         "0\r\n3\r\n3\r\nS1\r\n-1\r\n0\r\n3\r\nS2\r\n-2\r\n1\r\n0\r\n\r\n\r\n3\r\nS3\r\n-3\r\n0\r\n"},
    };
    for (const Case &c : cases) {
        const ShowFile show = c.make();
        EXPECT_EQ(encode(show), c.bytes) << c.what;
        const ShowFileReadResult r = parseShowFile(c.bytes);
        EXPECT_EQ(r.status, Status::Ok) << c.what;
        EXPECT_EQ(encode(r.show), c.bytes) << c.what;
    }
}

TEST(ShowFile, LineBreaksInsideTextsCannotBreakTheFile)
{
    ShowFile show = introShow();
    // Each break character becomes one space, so a carriage return with a line feed gives two.
    // Written as they are, they would add lines and shift every value after them.
    show.scenes.Item(1)->SceneName = "Two\r\nlines";
    show.fixtures.Item(1)->FileName = "Par\n.dmx";
    const ShowFileReadResult r = parseShowFile(encode(show));
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.show.scenes.Item(1)->SceneName, "Two  lines");
    EXPECT_EQ(r.show.fixtures.Item(1)->FileName, "Par .dmx");
    EXPECT_EQ(r.show.scenes.Item(1)->Steps()->Item(1)->SceneChannel()->Count(), 2);
}

TEST(ShowFile, ValueLinesAreConvertedAsTheProgramDid)
{
    // In the intro file, index 2 is the channels per fixture, 3 the fixture count, 7 the loops,
    // and 13 the Changed flag of the first level.
    const QByteArray intro = golden("intro.shw");
    // Loops: fractions round halves to even.
    auto loops = [&](const QByteArray &t) { return parseShowFile(withLine(intro, 7, t)).show.scenes.Item(1)->Loops; };
    // Halves go to the even neighbour: 2.5 falls to 2 but 3.5 rises to 4.
    EXPECT_EQ(loops("2.5"), 2);
    EXPECT_EQ(loops("3.5"), 4);
    EXPECT_EQ(loops(" 7 "), 7);
    EXPECT_EQ(loops("40000"), 0); // out of range: the field keeps its first value
    // Channels and fixture count take the number at the start of the line.
    auto group = [&](int line, const QByteArray &t) {
        return parseShowFile(withLine(intro, line, t)).show.fixtures.Item(1);
    };
    // Text after the number is ignored, and a line without a number counts as 0 instead of damage.
    // Level values are read more strictly.
    EXPECT_EQ(group(2, "4 channels")->Channels, 4);
    EXPECT_EQ(group(2, "none")->Channels, 0);
    EXPECT_EQ(group(3, "3.5")->NumberOf, 4);
    // Flags: True/False in any case, or a number.
    auto changed = [&](const QByteArray &t) {
        return parseShowFile(withLine(intro, 13, t))
            .show.scenes.Item(1)
            ->Steps()
            ->Item(1)
            ->SceneChannel()
            ->Item(1)
            ->Changed;
    };
    EXPECT_TRUE(changed("TRUE"));
    EXPECT_TRUE(changed("-1"));
    EXPECT_FALSE(changed("false"));
    EXPECT_FALSE(changed("0"));
}

// A level line that does not read ends the show at the last whole step
// before it, as a cut file does: no made-up level reaches the lights, and the
// message that the show loaded as far as it is complete is true.
TEST(ShowFile, ALevelThatDoesNotReadEndsTheShowAtTheStepBefore)
{
    // Two scenes; scene 1 has two steps of two levels. Lines (from 0): F at
    // 0, group 1..3, S 4, scene 1 at 5..8, step 1 at 9..11 and its levels at
    // 12..21, step 2 at 22..24 and its levels at 25..34.
    ShowFile show = introShow();
    // The second step has values of its own, so a level taken from the wrong step would show up in
    // the comparison with the full show.
    const SceneStepPtr two = show.scenes.Item(1)->Steps()->Add("2", "00:01.0", "00:00.0");
    two->SceneChannel()->Add("1", 100, true, 155, 0);
    two->SceneChannel()->Add("2", 100, true, 155, 0);
    const ScenePtr next = show.scenes.Add("2", "Next");
    next->Loops = 1;
    next->Steps()->Add("1", "00:00.0", "00:00.0")->SceneChannel()->Add("1", 7, false, 0, 7);
    const QByteArray bytes = encode(show);
    // Makes sure the show is good before it is damaged, so that each failure below comes from the
    // replaced line alone.
    ASSERT_EQ(parseShowFile(bytes).status, Status::Ok);

    struct Case
    {
        int line;
        const char *text;
        int steps; // of scene 1 kept
    };
    const Case cases[] = {
        {25, "abc", 1},   // ChannelValue of step 2
        {26, "Maybe", 1}, // Changed
        {27, "", 1},      // Dif
        {28, "40000", 1}, // Prev out of range
        {30, "x1", 1},    // the next level's ChannelValue
        {12, "abc", 0},   // step 1: the scene has no whole step and is left out
    };
    for (const Case &c : cases) {
        const ShowFileReadResult r = parseShowFile(withLine(bytes, c.line, c.text));
        EXPECT_EQ(r.status, Status::Damaged) << c.line;
        EXPECT_EQ(r.damagedLine, c.line + 1) << c.line;
        EXPECT_NE(r.message("/x/a.shw").indexOf(QStringLiteral("damaged at line %1").arg(c.line + 1)), -1) << c.line;
        EXPECT_EQ(r.show.fixtures.Count(), 1) << c.line;
        // Reading stops at the fault, so the second scene is missing in every case, although its
        // own lines are intact.
        ASSERT_EQ(r.show.scenes.Count(), c.steps > 0 ? 1 : 0) << c.line;
        if (c.steps > 0)
            EXPECT_EQ(r.show.scenes.Item(1)->Steps()->Count(), c.steps) << c.line;
        EXPECT_TRUE(isWholePrefix(r.show, show)) << c.line;
    }
}

TEST(ShowFile, CountsLargerThanWhatFollowsKeepOnlyWholeItems)
{
    const QByteArray intro = golden("intro.shw");
    // C = 5 with two levels: the step is not whole, and neither is the scene.
    ShowFileReadResult r = parseShowFile(withLine(intro, 9, "5"));
    EXPECT_EQ(r.status, Status::Damaged);
    EXPECT_EQ(r.damagedLine, 23);
    EXPECT_EQ(r.show.fixtures.Count(), 1);
    EXPECT_EQ(r.show.scenes.Count(), 0);

    // T = 3 with one step: the scene keeps its whole step.
    r = parseShowFile(withLine(intro, 8, "3"));
    EXPECT_EQ(r.status, Status::Damaged);
    ASSERT_EQ(r.show.scenes.Count(), 1);
    EXPECT_EQ(r.show.scenes.Item(1)->Steps()->Count(), 1);

    // S = 32767, F = 30000: the loops end with the file.
    r = parseShowFile(withLine(intro, 4, "32767"));
    EXPECT_EQ(r.show.scenes.Count(), 1);
    r = parseShowFile(withLine(intro, 0, "30000"));
    EXPECT_EQ(r.status, Status::Damaged);
    // After the count 21 lines remain and a group takes three, so at most 7 whole groups fit; the
    // bound leaves room for one more. The scene lines are used up as groups, hence no scenes.
    EXPECT_LE(r.show.fixtures.Count(), 8);
    EXPECT_EQ(r.show.scenes.Count(), 0);
}

TEST(ShowFile, UnreadableCountsStopTheReading)
{
    const QByteArray intro = golden("intro.shw");
    ShowFileReadResult r = parseShowFile(withLine(intro, 4, "many")); // S
    EXPECT_EQ(r.status, Status::Damaged);
    EXPECT_EQ(r.damagedLine, 5);
    // The groups come before the scene count, so they are already complete and are kept.
    EXPECT_EQ(r.show.fixtures.Count(), 1);
    EXPECT_EQ(r.show.scenes.Count(), 0);

    r = parseShowFile(withLine(intro, 8, "")); // T
    EXPECT_EQ(r.damagedLine, 9);
    // Without a step count the scene itself is not whole, even though its name and loops were
    // read.
    EXPECT_EQ(r.show.scenes.Count(), 0);

    r = parseShowFile(withLine(intro, 4, "-2")); // a negative count runs no loop
    EXPECT_EQ(r.status, Status::Damaged);
    EXPECT_EQ(r.show.scenes.Count(), 0);
}

TEST(ShowFile, WhatIsNoShowIsNotApplied)
{
    // The first line must read as a group count that is not negative. The last sample passes its
    // length because it contains a zero byte, where a plain C string would end.
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("<html>\r\n"), QByteArray("-1\r\n0\r\n"), QByteArray("\xff\xfe\x00\x01", 4)}) {
        const ShowFileReadResult r = parseShowFile(bytes);
        EXPECT_EQ(r.status, Status::Unreadable) << bytes.toHex().toStdString();
        EXPECT_FALSE(r.canApply());
        EXPECT_FALSE(r.message("a.shw").isEmpty());
    }
    // A file that cannot be opened has the same status as one that is no show; only the message
    // tells them apart.
    const ShowFileReadResult missing = readShowFile(QStringLiteral("/nonexistent/folder/x.shw"));
    EXPECT_EQ(missing.status, Status::Unreadable);
    EXPECT_NE(missing.message("/nonexistent/folder/x.shw").indexOf("x.shw could not be opened"), -1);
}

TEST(ShowFile, LinesAfterTheLastSceneAreReportedAndIgnored)
{
    const QByteArray intro = golden("intro.shw");
    // Blank lines at the end are accepted without a report; only lines with content count as
    // damage.
    ShowFileReadResult r = parseShowFile(intro + "\r\n\r\n");
    EXPECT_EQ(r.status, Status::Ok);
    r = parseShowFile(intro + "1\r\nPar.dmx\r\n");
    EXPECT_EQ(r.status, Status::Damaged);
    EXPECT_EQ(r.damagedLine, 23);
    // The scenes were complete before the extra lines, so nothing of the show is lost despite the
    // damaged status.
    EXPECT_EQ(encode(r.show), intro);
}

TEST(ShowFile, FailedWriteKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("show.shw");
    ASSERT_TRUE(testutil::writeBytes(path, "old"));
    const ShowFile show = introShow();
    QString error;
    // The folder does not exist, so no file can be created there, and the caller needs the error
    // text to explain why.
    EXPECT_FALSE(writeShowFile(dir.filePath("missing/show.shw"), show.fixtures, show.scenes, &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder in the way of the file: the rename fails, nothing is lost.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.shw"));
    EXPECT_FALSE(writeShowFile(dir.filePath("taken.shw"), show.fixtures, show.scenes, &error));
    // A write that succeeds replaces the three bytes "old" completely.
    EXPECT_TRUE(writeShowFile(path, show.fixtures, show.scenes, &error));
    EXPECT_EQ(testutil::readBytes(path), golden("intro.shw"));
}

// Every truncation and byte flip of the golden files: no crash, no hang, and
// only whole items come back.
TEST(ShowFile, DamagedGoldenFilesYieldOnlyWholeItems)
{
    for (const char *name : {"intro.shw", "several.shw"}) {
        const QByteArray bytes = golden(name);
        const ShowFile full = parseShowFile(bytes).show;
        const int lines = static_cast<int>(bytes.count('\n'));
        for (int n = 0; n < lines; ++n) {
            const ShowFileReadResult r = parseShowFile(firstLines(bytes, n));
            // A cut after any number of whole lines but the last must be noticed, even when only
            // the final blank line is gone.
            EXPECT_NE(r.status, Status::Ok) << name << " cut after " << n;
            // With no lines at all there is no group count, so the file is unreadable and has no
            // damaged line to check.
            if (n > 0) {
                EXPECT_EQ(r.damagedLine, n + 1) << name << " cut after " << n;
                EXPECT_TRUE(isWholePrefix(r.show, full)) << name << " cut after " << n;
            }
        }
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            // A cut inside a number leaves one that still reads, such as 25 from 255, and this
            // must not come back as a level. The status is not checked, since only line cuts are
            // expected to be reported each time.
            const ShowFileReadResult r = parseShowFile(bytes.left(at));
            EXPECT_TRUE(isWholePrefix(r.show, full)) << name << " cut at byte " << at;
        }
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            // The masks flip the lowest bit, the bit that separates upper from lower case, the
            // high bit, and all bits. They can turn one digit into another or destroy a line end.
            for (char flip : {'\x01', '\x20', '\x80', '\xff'}) {
                QByteArray damaged = bytes;
                damaged[at] = static_cast<char>(damaged[at] ^ flip);
                const ShowFileReadResult r = parseShowFile(damaged);
                // Whatever was loaded saves and opens again cleanly.
                const QByteArray saved = encode(r.show);
                const ShowFileReadResult again = parseShowFile(saved);
                EXPECT_EQ(again.status, Status::Ok) << name << " flip at " << at;
                EXPECT_EQ(encode(again.show), saved) << name << " flip at " << at;
            }
        }
    }
}
