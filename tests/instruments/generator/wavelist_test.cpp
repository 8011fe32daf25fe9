/*
 * Checks the text side of a wave list: parsing tab-separated lines, turning them into range,
 * settings and timing, and cutting received bytes into lines. parseLine() comes first and reports
 * a status; its numbers count only when that is Ok, and rangeIndexFor(), settingsFor() and
 * timingFor() work from them. LineReceiver keeps an unfinished line between feed() calls. The list
 * file under TEST_DATA_DIR must equal the saved default list byte for byte.
 */
#include "generator/wavelist.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace wavelist;
using Status = StepLine::Status;

TEST(WaveList, DefaultListSteps)
{
    const QStringList list = defaultList();
    ASSERT_EQ(list.size(), 6);
    const StepLine one = parseLine(list[0]);
    ASSERT_EQ(one.status, Status::Ok);
    EXPECT_EQ(one.function, 1);
    EXPECT_DOUBLE_EQ(one.frequency, 125.5);
    EXPECT_DOUBLE_EQ(one.offset, -4.5);
    EXPECT_DOUBLE_EQ(one.voltage, 7.5);
    EXPECT_DOUBLE_EQ(one.time, 10);
    EXPECT_FALSE(one.libraryFile);
    EXPECT_EQ(rangeIndexFor(one.frequency), 5); // "1k"

    const StepLine lib = parseLine(list[2]);
    ASSERT_EQ(lib.status, Status::Ok);
    EXPECT_EQ(lib.function, 4);
    EXPECT_EQ(lib.fields[4], QStringLiteral("10"));
    EXPECT_EQ(lib.libraryFile, QStringLiteral("burst01.lib"));

    // Entry 4 is a Short line, which ends playback, so of the six entries only 0 to 3 are played.
    EXPECT_EQ(parseLine(list[4]).status, Status::Short);
}

TEST(WaveList, SaveAsIsTheLinesWithCrLfBetween)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/wavefiles/list.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(joinForSave(defaultList()), f.readAll());
}

TEST(WaveList, LineRules)
{
    // A decimal comma reads as a point; blanks inside fields are removed.
    const StepLine comma = parseLine(QStringLiteral("1\t1000\t0\t2,5\t2"));
    ASSERT_EQ(comma.status, Status::Ok);
    EXPECT_DOUBLE_EQ(comma.voltage, 2.5);
    EXPECT_EQ(parseLine(QStringLiteral("1\t1 000\t0\t5\t2")).frequency, 1000);

    EXPECT_EQ(parseLine(QStringLiteral("12345678")).status, Status::Short);
    // A blank is no separator: this line has three tabs and so no time field.
    EXPECT_EQ(parseLine(QStringLiteral("1\t1000\t0\t5 2")).status, Status::MissingSeparator);
    EXPECT_EQ(parseLine(QStringLiteral("1\t1000\tx\t5\t2")).status, Status::BadNumber);
    // Here the fourth tab is present and the time is empty, which counts as a bad number, not a
    // missing separator.
    EXPECT_EQ(parseLine(QStringLiteral("1\t1000\t0\t5\t")).status, Status::BadNumber);

    // Function rounds halves to even; other values keep the previous one.
    EXPECT_EQ(parseLine(QStringLiteral("2.5\t100\t0\t5\t1")).function, 2);
    EXPECT_EQ(parseLine(QStringLiteral("3.5\t100\t0\t5\t1")).function, 4);

    // Function 4 without a sixth field: no file named, the last one stays.
    const StepLine noFile = parseLine(QStringLiteral("4\t400\t0\t8\t10"));
    EXPECT_EQ(noFile.status, Status::Ok);
    EXPECT_FALSE(noFile.libraryFile);
    // Only a function field holding "4" splits off a file name.
    EXPECT_EQ(parseLine(QStringLiteral("1\t400\t0\t8\t10\tx.lib")).status, Status::BadNumber);

    // The line is cut to 100 characters: a far time field is lost.
    const QString longLine = QStringLiteral("1\t100\t0\t5") + QString(100, QLatin1Char(' ')) + QStringLiteral("\t2");
    // The text before the last tab is 9 characters plus 100 blanks, 109 in all, so the cut at 100
    // removes that tab and the time.
    EXPECT_EQ(parseLine(longLine).status, Status::MissingSeparator);
}

TEST(WaveList, RangesClampsAndUnits)
{
    // The sent value is in the unit of the range: hertz in ranges 2 to 6, thousands in 7 and 8,
    // thousandths in 1. 99999 goes out as 99.999; 5000000 would be 5000 but is limited to 1000,
    // and 0.005 would be 5 but is raised to 10.
    struct Case { double hz; int range; double sent; };
    const Case cases[] = {
        {5000000, 8, 1000}, {100000, 8, 100}, {99999, 7, 99.999}, {1000, 6, 1000},
        {125.5, 5, 125.5},  {10, 4, 10},      {1, 3, 1},          {0.1, 2, 0.1},
        {0.005, 1, 10},     {0.05, 1, 50},
    };
    for (const Case &c : cases) {
        StepLine line;
        line.frequency = c.hz;
        line.offset = 7;
        line.voltage = 0.05;
        const int range = rangeIndexFor(c.hz);
        EXPECT_EQ(range, c.range) << c.hz;
        const StepSettings s = settingsFor(line, range);
        EXPECT_NEAR(s.frequency, c.sent, 1e-9) << c.hz;
        EXPECT_EQ(s.offset, 5);
        EXPECT_EQ(s.voltage, 0.1);
    }
}

TEST(WaveList, StepTiming)
{
    // The interval is in milliseconds and the countdown in whole seconds, so 2.5 gives 2500 and 2.
    // A time of 1e12 fits neither, and both stop at their upper limits.
    struct Case { double t; bool wait; int interval; int32_t countdown; };
    const Case cases[] = {
        {10, false, 10000, 10},
        {0.0004, false, 1, 0},            // rounds to 0 ms: 1 ms, never a stuck timer
        {0, true, 50, 0},                 // wait for "Next Step" or a line
        {-3, false, 777, -3},             // keeps the previous interval
        {1e12, false, kMaxTimerMs, 2147483647},
        {2.5, false, 2500, 2},
    };
    for (const Case &c : cases) {
        const StepTiming t = timingFor(c.t, 777);
        EXPECT_EQ(t.waitForNext, c.wait) << c.t;
        EXPECT_EQ(t.intervalMs, c.interval) << c.t;
        EXPECT_EQ(t.countdown, c.countdown) << c.t;
    }
}

TEST(LineReceiver, LinesAndEndings)
{
    // Each write is one feed() call on the same receiver. CR and LF both end a line, and the LF
    // after a CR yields no second line, even in a write of its own. An overlong line is dropped
    // only up to its ending.
    struct Case { const char *name; std::vector<QByteArray> writes; std::vector<QByteArray> lines; };
    const Case cases[] = {
        {"CR LF", {"1\t100\t0\t5\t3\r\n"}, {"1\t100\t0\t5\t3"}},
        {"too short", {"1\t2\r"}, {}},
        {"two in one write", {"1\t100\t0\t5\t3\r2\t200\t0\t5\t3\r\n"}, {"1\t100\t0\t5\t3", "2\t200\t0\t5\t3"}},
        {"LF only", {"1\t100\t0\t5\t3\n2\t200\t0\t5\t3\n"}, {"1\t100\t0\t5\t3", "2\t200\t0\t5\t3"}},
        {"split over writes", {"1\t100\t0", "\t5\t3\r", "\n"}, {"1\t100\t0\t5\t3"}},
        {"overlong then good", {QByteArray(100, 'x'), "\r1\t100\t0\t5\t3\r"}, {"1\t100\t0\t5\t3"}},
        {"exactly 80", {QByteArray(80, 'y') + "\r"}, {QByteArray(80, 'y')}},
        {"81 dropped", {QByteArray(81, 'y') + "\r"}, {}},
        {"CR CR keeps empty line out", {"12345678\r\r"}, {"12345678"}},
    };
    for (const Case &c : cases) {
        LineReceiver rx;
        std::vector<QByteArray> got;
        for (const QByteArray &w : c.writes)
            for (QByteArray &l : rx.feed(w))
                got.push_back(std::move(l));
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

// Damage: cuts and flipped bytes of the list never crash the line parser
// or the receiver, and the receiver never holds more than a line.
TEST(WaveListDamage, TruncatedAndFlippedList)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/wavefiles/list.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray golden = f.readAll();
    auto check = [](const QByteArray &content) {
        // Splitting at LF alone leaves the CR on the line, so the parser meets it too.
        for (const QString &line : QString::fromLocal8Bit(content).split(QLatin1Char('\n'))) {
            const StepLine s = parseLine(line);
            if (s.status == Status::Ok) {
                EXPECT_GE(rangeIndexFor(s.frequency), 1);
            }
        }
        LineReceiver rx;
        for (const QByteArray &l : rx.feed(content))
            EXPECT_LE(l.size(), LineReceiver::kMaxLine);
        // Pending bytes have no line ending yet; they are bounded too, so input without endings
        // cannot pile up.
        EXPECT_LE(rx.pending().size(), LineReceiver::kMaxLine);
    };
    for (qsizetype pos = 0; pos <= golden.size(); ++pos)
        check(golden.left(pos));
    for (qsizetype i = 0; i < golden.size(); ++i)
        for (char mask : {char(0x01), char(0x2D), char(0x80)}) {
            // A fresh copy keeps the damage to one byte at a time. 0x01 turns '1' into '0', and
            // 0x2D turns a tab into '$'.
            QByteArray damaged = golden;
            damaged[i] = static_cast<char>(damaged[i] ^ mask);
            check(damaged);
        }
}
