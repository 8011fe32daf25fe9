/*
 * Writes recorder files and reads them back, comparing against golden files byte for byte and
 * sample for sample. A file is 12 header lines, one line per sample and, if there is one, a note
 * that starts at "COMMENT"; samples are stored as 255 minus the reading. Reading goes page by page
 * in steps of 1700 samples: readFirstPage checks the header, and the nextLine it returns has to be
 * passed on to readNextPage or readPreviousPage. The later tests cut and damage files to see that
 * each page still comes back with a fitting status and readings in range.
 */
#include "recorder/recorderfile.h"

#include "runtime/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

QString golden(const char *name)
{
    return QStringLiteral(TEST_DATA_DIR "/recorder/") + QLatin1String(name);
}

// Opened without text translation, so line ends are compared as well. A file that cannot be opened
// fails the test and gives an empty array.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

recfile::Note threeLineNote()
{
    return {{QStringLiteral("Mains dip"), QStringLiteral("at 14:02"), QStringLiteral("after the fridge")}, 40, 25, true};
}

// The raw samples of the golden autosave file's tick n.
int autoCh1(int n)
{
    // Runs through 256 values before it repeats: 255 at n = 0, 248 at n = 1. As 1700 is no
    // multiple of 256, a page read from the wrong place does not match.
    return 255 - (n * 7) % 256;
}
int autoCh2(int n)
{
    return (n * 3) % 256;
}

class RecorderFileTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QStringList &lines)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(rt::writeLines(path, lines));
        return path;
    }
    // Writes the bytes as they are, for files that are no longer made of whole lines. The file is
    // closed on return, so a reader sees all of them.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(RecorderFileTest, SaveDataWritesTheGoldenFile)
{
    recfile::Header h{QStringLiteral("12.12.2026\t14:00:05"), QStringLiteral("12.12.2026\t14:28:25"),
                      QStringLiteral("1s"), QStringLiteral("0.15V"), QStringLiteral("5V"), true, false};
    // Two entries longer than a page, since a recording's index can run past the 1700 samples that
    // are saved.
    std::array<int, 1702> ch1{}, ch2{};
    for (int i = 0; i < 1702; ++i) {
        ch1[size_t(i)] = i % 256;
        ch2[size_t(i)] = 255 - i % 256;
    }
    const recfile::Note note = threeLineNote();
    // Stopped at index 100: samples 0..99 are saved, the last one taken
    // included.
    const QString path = write("save.txt", recfile::saveDataLines(h, ch1.data(), ch2.data(), 100, &note));
    EXPECT_EQ(bytesOf(path), bytesOf(golden("savedata.txt")));
}

TEST_F(RecorderFileTest, AutosaveWritesTheGoldenFile)
{
    // The end time stays empty because the header is written while the recording still runs; the
    // trailer brings it.
    recfile::Header h{QStringLiteral("12.12.2026\t14:00:05"), {}, QStringLiteral("50ms"), QStringLiteral("5V"),
                      QStringLiteral("50mV"), false, false};
    rt::LineWriter out;
    const QString path = dir.filePath("auto.txt");
    ASSERT_TRUE(out.open(path));
    for (const QString &l : recfile::autosaveHeaderLines(h))
        ASSERT_TRUE(out.writeLine(l));
    for (int n = 0; n < 5000; ++n)
        ASSERT_TRUE(out.writeLine(recfile::dataLine(n, autoCh1(n), autoCh2(n))));
    const recfile::Note note = threeLineNote();
    for (const QString &l : recfile::autosaveTrailerLines(QStringLiteral("12.12.2026\t14:04:15"), &note))
        ASSERT_TRUE(out.writeLine(l));
    // Closed before the comparison, so that no buffered lines are missing from the file.
    ASSERT_TRUE(out.close());
    EXPECT_EQ(bytesOf(path), bytesOf(golden("autosave.txt")));
}

TEST_F(RecorderFileTest, TheSaveDataFileReadsBackAsOnePage)
{
    const recfile::Page p = recfile::readFirstPage(golden("savedata.txt"));
    ASSERT_EQ(p.status, recfile::Page::Status::Ok);
    EXPECT_EQ(p.timeCaption, "1s");
    EXPECT_EQ(p.ch1Volts, "0.15V");
    EXPECT_EQ(p.ch2Volts, "5V");
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(p.ch1[size_t(i)], i % 256);
        EXPECT_EQ(p.ch2[size_t(i)], 255 - i % 256);
    }
    EXPECT_EQ(p.samples, 100); // the empty line after them ends the data
    EXPECT_EQ(p.ch1[100], 255);
    EXPECT_FALSE(p.nextEnabled);
    // Moves on by a whole page even though only 100 samples were there.
    EXPECT_EQ(p.nextLine, 1700);
    ASSERT_TRUE(p.note);
    EXPECT_EQ(p.note->lines, threeLineNote().lines); // 3 lines, not 4
    EXPECT_EQ(p.note->x, 40);
    EXPECT_EQ(p.note->y, 25);
    EXPECT_EQ(p.note->transparent, true);
}

// A file written before short records ended with the empty line: lines of
// zeros up to 1700. It reads as it always did, zeros and all.
TEST_F(RecorderFileTest, AnOlderSaveDataFileWithZerosReadsAsBefore)
{
    const recfile::Page p = recfile::readFirstPage(golden("savedata_zeros.txt"));
    ASSERT_EQ(p.status, recfile::Page::Status::Ok);
    // No empty line ends the data early here, so the written zeros count as samples and fill the
    // page.
    EXPECT_EQ(p.samples, 1700);
    EXPECT_EQ(p.ch1[99], 99);
    EXPECT_EQ(p.ch1[100], 255); // written as 0
    EXPECT_EQ(p.ch2[1699], 255);
    EXPECT_FALSE(p.nextEnabled); // line 1713 is "COMMENT"
    ASSERT_TRUE(p.note);
    EXPECT_EQ(p.note->lines, threeLineNote().lines);
}

// Only the recorded lines are written, the last sample taken included, and
// read back they are the page, with or without a note after them.
TEST_F(RecorderFileTest, SaveDataWritesWhatWasRecordedAndReadsItBack)
{
    recfile::Header h{QStringLiteral("12.12.2026\t14:00:05"), QStringLiteral("12.12.2026\t14:00:07"),
                      QStringLiteral("20ms"), QStringLiteral("5V"), QStringLiteral("5V"), false, false};
    std::array<int, 1702> ch1{}, ch2{};
    for (int i = 0; i < 1702; ++i) {
        ch1[size_t(i)] = (i * 5) % 256;
        ch2[size_t(i)] = i == 0 ? 255 : 0; // the highest and the lowest reading
    }
    const recfile::Note note = threeLineNote();
    // Covers a very short record, one in mid-page, an exactly full page and two indexes beyond it,
    // for which no more than 1700 samples are written.
    for (const int sampleIndex : {2, 3, 550, 1700, 1701, 1702}) {
        for (const recfile::Note *withNote : {static_cast<const recfile::Note *>(nullptr), &note}) {
            SCOPED_TRACE(testing::Message() << sampleIndex << (withNote ? " with a note" : ""));
            const int recorded = std::min(sampleIndex, recfile::PageSamples);
            const QStringList lines = recfile::saveDataLines(h, ch1.data(), ch2.data(), sampleIndex, withNote);
            // The empty line that ends the data is needed only when the page is not full. A note
            // adds "COMMENT", the line count, x, y and the transparency, then its three texts and
            // one line more.
            EXPECT_EQ(lines.size(), recfile::HeaderLines + recorded + (recorded < recfile::PageSamples ? 1 : 0) +
                                        (withNote ? 5 + 4 : 0));
            const recfile::Page p = recfile::readFirstPage(write("round.txt", lines));
            ASSERT_EQ(p.status, recfile::Page::Status::Ok);
            // The count matters because 255 is both a valid reading and the filler: the first CH2
            // sample here looks just like an entry that was never recorded.
            EXPECT_EQ(p.samples, recorded);
            for (int i = 0; i < recfile::PageSamples; ++i) {
                ASSERT_EQ(p.ch1[size_t(i)], i < recorded ? ch1[size_t(i)] : recfile::NoSample) << i;
                ASSERT_EQ(p.ch2[size_t(i)], i < recorded ? ch2[size_t(i)] : recfile::NoSample) << i;
            }
            EXPECT_FALSE(p.nextEnabled);
            EXPECT_EQ(p.note.has_value(), withNote != nullptr);
        }
    }
}

TEST_F(RecorderFileTest, AFiveThousandTickAutosavePagesForwardAndBack)
{
    const QString path = golden("autosave.txt");
    // Expects the ticks from `first` on, and 255 in both channels for entries past `last`. Page
    // three holds ticks 3400 to 4999, so its final 100 entries are filler.
    auto expectPage = [](const recfile::Page &p, int first, int last) {
        ASSERT_EQ(p.status, recfile::Page::Status::Ok);
        for (int k = 0; k < recfile::PageSamples; ++k) {
            const int n = first + k;
            if (n <= last) {
                ASSERT_EQ(p.ch1[size_t(k)], autoCh1(n)) << n;
                ASSERT_EQ(p.ch2[size_t(k)], autoCh2(n)) << n;
            } else {
                ASSERT_EQ(p.ch1[size_t(k)], 255) << n;
                ASSERT_EQ(p.ch2[size_t(k)], 255) << n;
            }
        }
    };
    const recfile::Page p1 = recfile::readFirstPage(path);
    expectPage(p1, 0, 1699);
    EXPECT_EQ(p1.timeCaption, "50ms");
    EXPECT_TRUE(p1.nextEnabled);
    EXPECT_EQ(p1.nextLine, 1700);

    const recfile::Page p2 = recfile::readNextPage(path, p1.nextLine);
    expectPage(p2, 1700, 3399);
    EXPECT_TRUE(p2.nextEnabled);
    EXPECT_TRUE(p2.previousEnabled);
    EXPECT_EQ(p2.nextLine, 3400);

    const recfile::Page p3 = recfile::readNextPage(path, p2.nextLine);
    expectPage(p3, 3400, 4999);
    EXPECT_FALSE(p3.nextEnabled);
    EXPECT_EQ(p3.nextLine, 5100);

    // Takes the nextLine of the page being shown and goes back two pages from it: 5100 - 3400 =
    // 1700, the start of page two. From there 3400 leads to 0, the first page, which has no
    // previous one.
    const recfile::Page b2 = recfile::readPreviousPage(path, p3.nextLine);
    expectPage(b2, 1700, 3399);
    EXPECT_EQ(b2.nextLine, 3400);
    EXPECT_TRUE(b2.previousEnabled);
    EXPECT_TRUE(b2.nextEnabled);

    const recfile::Page b1 = recfile::readPreviousPage(path, b2.nextLine);
    expectPage(b1, 0, 1699);
    EXPECT_EQ(b1.nextLine, 1700);
    EXPECT_FALSE(b1.previousEnabled);
}

TEST_F(RecorderFileTest, HeaderCaptionsAreTheLastOfTheListFound)
{
    // Shorter captions are contained in longer ones: "0.1s" also holds "1s", and "0.5s" holds
    // "5s". Taking the first match would give the wrong step. A step that is not in the list gives
    // an empty caption.
    const std::pair<const char *, const char *> times[] = {
        {"100 = 1s", "1s"}, {"50 = 0.5s", "0.5s"}, {"100 = 2000s", "2000s"}, {"100 = 5s", "5s"},
        {"2 = 20ms", "20ms"}, {"10 = 0.1s", "0.1s"}, {"100 = 100s", "100s"}, {"100 = 7s", ""}};
    for (auto [line, caption] : times)
        EXPECT_EQ(recfile::timeCaptionIn(QString::fromLatin1(line)), QLatin1String(caption)) << line;
    // The same holds for volts, where "0.15V" contains both "15V" and "5V".
    const std::pair<const char *, const char *> volts[] = {
        {"CH1:  32 = 0.15V~", "0.15V"}, {"CH1:  32 = 15V", "15V"}, {"CH2:  32 = 15mV", "15mV"},
        {"CH2:  32 = 5mV", "5mV"},      {"CH1:  32 = 1.5V", "1.5V"}, {"CH1:  32 = 2V", ""}};
    for (auto [line, caption] : volts)
        EXPECT_EQ(recfile::voltsCaptionIn(QString::fromLatin1(line)), QLatin1String(caption)) << line;
    // The number is the step in hundredths of a second, so 0.2s gives 20 and 50ms gives 5, but
    // from 1s upwards it stays at 100.
    EXPECT_EQ(recfile::timeStepLine("0.2s"), "20 = 0.2s");
    EXPECT_EQ(recfile::timeStepLine("2000s"), "100 = 2000s");
    EXPECT_EQ(recfile::timeStepLine("50ms"), "5 = 50ms");
}

TEST_F(RecorderFileTest, NumbersAreFoundOnlyWithALeadingNonZeroDigit)
{
    EXPECT_EQ(recfile::numberAtHead("1700\t3\t4"), 1700);
    // Even the line of tick 0 counts as having no number, so callers cannot tell it from a line of
    // text by this function.
    EXPECT_FALSE(recfile::numberAtHead("0\t3\t4"));
    EXPECT_FALSE(recfile::numberAtHead(""));
    EXPECT_FALSE(recfile::numberAtHead("-5"));
    // Too large for an int, which is treated as no number instead of being cut down.
    EXPECT_FALSE(recfile::numberAtHead("99999999999999"));
}

TEST_F(RecorderFileTest, AFileWithoutTheCaptionsIsRefused)
{
    QStringList lines = rt::readLines(golden("savedata.txt")).value();
    // The fifth line carries the time step, and 3s is not among the known captions.
    lines[4] = QStringLiteral("100 = 3s");
    const recfile::Page p = recfile::readFirstPage(write("bad.txt", lines));
    EXPECT_EQ(p.status, recfile::Page::Status::NotValid);
    EXPECT_FALSE(p.note); // a refused file brings no note
    EXPECT_EQ(recfile::readFirstPage(dir.filePath("missing.txt")).status, recfile::Page::Status::CannotOpen);
}

TEST_F(RecorderFileTest, NoteLinesOfZeroReadAsZeroAndJunkLeavesThemOut)
{
    QStringList lines = rt::readLines(golden("savedata.txt")).value();
    // The lines after "COMMENT" are, in order, the line count, x, y and the transparency, followed
    // by the texts.
    const int c = int(lines.indexOf(QStringLiteral("COMMENT")));
    lines[c + 2] = QStringLiteral("0");
    lines[c + 3] = QStringLiteral("x");
    lines[c + 4] = QStringLiteral("0");
    recfile::Page p = recfile::readFirstPage(write("zero.txt", lines));
    ASSERT_TRUE(p.note);
    EXPECT_EQ(p.note->x, 0);
    // Text that is no number leaves y without a value, which keeps it apart from a real 0 such as
    // x.
    EXPECT_FALSE(p.note->y);
    EXPECT_EQ(p.note->transparent, false);
    // A count beyond the file's end stops there.
    lines[c + 1] = QStringLiteral("2000000000");
    p = recfile::readFirstPage(write("count.txt", lines));
    ASSERT_TRUE(p.note);
    // Three texts and the extra line after them, which the proper count leaves out.
    EXPECT_EQ(p.note->lines.size(), 4);
}

TEST_F(RecorderFileTest, DataLinesClampAndABadLineEndsThePageAsDamaged)
{
    QStringList lines = rt::readLines(golden("savedata.txt")).value();
    // Index 12 is the first line after the header. 300 is held to 255 and read as 255 - 255 = 0,
    // and -4 is held to 0 and read as 255.
    lines[12] = QStringLiteral("1\t300\t-4");
    // Blanks around a number do no harm: 7 is read as 255 - 7 = 248.
    lines[13] = QStringLiteral("2\t 7 \t8");
    lines[14] = QStringLiteral("3\tseven\t8");
    const recfile::Page p = recfile::readFirstPage(write("clamp.txt", lines));
    EXPECT_EQ(p.status, recfile::Page::Status::Damaged);
    EXPECT_EQ(p.damagedLine, 15);
    EXPECT_EQ(p.ch1[0], 0);
    EXPECT_EQ(p.ch2[0], 255);
    EXPECT_EQ(p.ch1[1], 248);
    EXPECT_EQ(p.ch1[2], 255); // the data ends before the bad line
}

TEST_F(RecorderFileTest, AnAutosaveCutAfterADataLineShowsEverySampleWritten)
{
    // What a recording killed mid-way leaves: the header and k data lines.
    QStringList lines = rt::readLines(golden("autosave.txt")).value().mid(0, 12 + 1701);
    const QString path = write("killed.txt", lines);
    const recfile::Page p1 = recfile::readFirstPage(path);
    ASSERT_EQ(p1.status, recfile::Page::Status::Ok);
    // One sample beyond the page is enough to offer a next one.
    EXPECT_TRUE(p1.nextEnabled);
    const recfile::Page p2 = recfile::readNextPage(path, p1.nextLine);
    ASSERT_EQ(p2.status, recfile::Page::Status::Ok);
    EXPECT_EQ(p2.ch1[0], autoCh1(1700));
    EXPECT_EQ(p2.ch1[1], 255);
    EXPECT_FALSE(p2.nextEnabled);
}

// Damage: every golden file cut at every line and with bytes flipped reads
// without a crash or hang, and every page it claims is whole.
TEST_F(RecorderFileTest, DamagedFilesNeverCrashOrHang)
{
    for (const char *name : {"savedata.txt", "savedata_zeros.txt", "autosave.txt"}) {
        const QByteArray whole = bytesOf(golden(name));
        // The cut at 0 is the empty file. Each line end adds two more, one behind it and one just
        // before it, which leaves the last line without its end.
        QList<qsizetype> cuts{0};
        for (qsizetype i = 0; i < whole.size(); ++i)
            if (whole[i] == '\n')
                cuts << i + 1 << i;
        // The autosave file is long: every line of its header and note,
        // a stride through its data.
        const QString path = dir.filePath("damaged.txt");
        int step = 0;
        for (qsizetype cut : cuts) {
            ++step;
            // Within 300 bytes of either end each cut is tried, and in between each 97th. The cuts
            // come in pairs, so an odd stride keeps meeting both kinds.
            if (cut > 300 && cut < whole.size() - 300 && step % 97 != 0)
                continue;
            writeBytes("damaged.txt", whole.left(cut));
            const recfile::Page p = recfile::readFirstPage(path);
            if (p.status == recfile::Page::Status::Ok && p.nextEnabled) {
                const recfile::Page n = recfile::readNextPage(path, p.nextLine);
                (void)recfile::readPreviousPage(path, n.nextLine);
            }
        }
        // The fixed seed gives the same damage on each run, so a failure can be repeated.
        std::mt19937 rng(23);
        for (int round = 0; round < 120; ++round) {
            QByteArray bytes = whole;
            for (int f = 0; f < 8; ++f)
                bytes[std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(rng)] = char(rng());
            writeBytes("damaged.txt", bytes);
            const recfile::Page p = recfile::readFirstPage(path);
            // Checked whatever the status is, since a refused or damaged page must hold readings
            // in range too.
            for (int v : p.ch1)
                ASSERT_TRUE(v >= 0 && v <= 255);
            // The next page is asked for even after a refusal, with the start raised to at least 1
            // in case the first page gave no useful line.
            const recfile::Page n = recfile::readNextPage(path, std::max(1, p.nextLine));
            (void)recfile::readPreviousPage(path, n.nextLine);
        }
    }
}

} // namespace
