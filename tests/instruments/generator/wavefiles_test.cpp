/*
 * Checks the readers that turn the text of library and sequence files into tables of 16-bit
 * samples. readLibrary interpolates between points over one period of 32000 entries, readSequence
 * takes one sample per line, and both return a result that applyLibrary or applySequence then
 * copies into a table of 32768 entries. Tests fill that table with a marker value first, so an
 * entry that must stay untouched can be recognised. Input comes from short literals, golden files
 * and a shipped library, and the damage test feeds broken copies of those files to both readers.
 */
#include "generator/wavefiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace wavefiles;

namespace {

// A file that cannot be opened gives an empty array, not an error. The tests notice this through
// their checks on the points, the sample count or the empty content.
QByteArray golden(const char *name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/wavefiles/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The integer scale of library files: 0 gives -32766 and 255 gives 32766. The division truncates,
// so 127 gives 32637 - 32766 = -129 and not 0.
int16_t level(int v) { return static_cast<int16_t>(v * 65532 / 255 - 32766); }

} // namespace

TEST(LibraryFile, RampGapAndPlateau)
{
    const LibraryRead ramp = readLibrary("0\r\n255\r\n");
    ASSERT_TRUE(ramp.complete());
    EXPECT_FALSE(ramp.error);
    EXPECT_EQ(ramp.period[0], -32766);
    EXPECT_EQ(ramp.period[16000], 0);
    // The second point sits on entry 32000, one past the period, so the ramp stops two short of
    // 32766.
    EXPECT_EQ(ramp.period[31999], 32764);
    EXPECT_TRUE(std::is_sorted(ramp.period.begin(), ramp.period.end()));

    // Two empty points: the same straight ramp over three intervals.
    const LibraryRead gap = readLibrary("0\n(3)\n255\n");
    // A gap of n intervals adds n - 1 points, here two, which makes four with the 0 and the 255.
    EXPECT_EQ(gap.points, 4);
    EXPECT_EQ(gap.period, ramp.period);

    const LibraryRead plateau = readLibrary(golden("plateau.lib"));
    EXPECT_EQ(plateau.points, 5);
    EXPECT_EQ(plateau.period[0], -32766);
    EXPECT_LT(plateau.period[7999], 18631);
    for (int i : {8000, 12000, 23999})
        EXPECT_EQ(plateau.period[size_t(i)], 18631) << i;
    // Five points lie 8000 entries apart, so entry 24000 is the last point of the plateau itself
    // and the fall begins one entry later.
    EXPECT_EQ(plateau.period[24000], 18631);
    EXPECT_LT(plateau.period[24001], 18631);
    EXPECT_LT(plateau.period[31999], -32000);
}

TEST(LibraryFile, JumpHoldsTheNextLevelFromThePreviousPoint)
{
    const LibraryRead r = readLibrary(golden("jump.lib"));
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(r.points, 3);
    // Three points give two intervals of 16000. The ramp is almost at the top here, and the very
    // next entry already has the low level, with no slope between.
    EXPECT_GT(r.period[15999], 32000); // the ramp up to 255
    for (int i : {16000, 20000, 31999})
        EXPECT_EQ(r.period[size_t(i)], -32766) << i;
}

TEST(LibraryFile, RealModeAndExponent)
{
    const LibraryRead r = readLibrary(golden("real.lib"));
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(r.period[0], 0);
    EXPECT_EQ(r.period[16000], 16383);                       // 0.5
    EXPECT_EQ(r.period[31999], 32765);                       // 255 clamped to 1
    // Without a point or comma anywhere the file is in integer mode.
    const LibraryRead flat = readLibrary("0.5\n1e-1\n1e-1\n");
    // The 0.5 puts the whole text in real mode, where 1 stands for 32766. Thus 1e-1 is 0.1 x 32766
    // = 3276.6, rounded to 3277, and the second interval stays flat at that level.
    EXPECT_EQ(flat.period[16000], 3277);
    EXPECT_EQ(flat.period[31999], 3277);
    EXPECT_FALSE(flat.error);
}

TEST(LibraryFile, MalformedCountsWarnOnce)
{
    struct Case { const char *text; bool error; int points; };
    // All the texts also hold a good 0 and 255, so two points mean that the odd line added none
    // and did not stop the reading.
    const Case cases[] = {
        {"0\n5( )\n255\n", true, 2},      // a count that is no number: nothing written
        {"0\n5(x)\n255\n", true, 2},
        {"0\n5()\n255\n", false, 2},      // empty parentheses: the line is ignored
        {"0\n5(\n255\n", false, 2},       // incomplete
        {"no digits here\n0\n255\n", false, 2},
        {"0\n7(-2)\n255\n", false, 2},    // a negative count writes nothing
        {"0\n(1)\n255\n", false, 2},      // a gap of one interval: nothing
        {"(0)\n0\n255\n", false, 2},      // a jump before two points: nothing
    };
    for (const Case &c : cases) {
        const LibraryRead r = readLibrary(c.text);
        EXPECT_EQ(r.error, c.error) << c.text;
        EXPECT_EQ(r.points, c.points) << c.text;
    }
}

TEST(LibraryFile, FewerThanTwoPointsIsIncompleteAndLeavesTheTable)
{
    std::vector<int16_t> table(32768, 77);
    // One point is not enough, since a period needs at least one interval. The last text yields no
    // point at all because its count is malformed.
    for (const char *text : {"", "128\n", "only words\n", "5( )\n"}) {
        const LibraryRead r = readLibrary(text);
        EXPECT_FALSE(r.complete()) << text;
        applyLibrary(r, table);
        EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](int16_t v) { return v == 77; })) << text;
    }
    // An incomplete read still reports its error, so the two results have to be checked
    // separately.
    EXPECT_TRUE(readLibrary("5( )\n").error);
}

TEST(LibraryFile, HugeRepeatIsCutToOnePeriodAtOnce)
{
    const LibraryRead r = readLibrary("5(999999999)\n");
    // The count is cut to kMaxPoints and the cut is reported as an error, yet the read stays
    // usable: the period is full, with every entry at level(5) = -31482.
    EXPECT_EQ(r.points, kMaxPoints);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.period.size(), size_t(kPeriod));
    EXPECT_TRUE(std::all_of(r.period.begin(), r.period.end(), [](int16_t v) { return v == level(5); }));

    std::vector<int16_t> table(32768, 9);
    applyLibrary(r, table);
    EXPECT_EQ(table[31999], level(5));
    EXPECT_EQ(table[32000], 9); // entries past the period untouched
}

TEST(LibraryFile, ShippedBurstReadsToAKnownTable)
{
    QFile f(QStringLiteral(ASSETS_DIR "/lib/burst01.lib"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const LibraryRead r = readLibrary(f.readAll());
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.points, 129);
    ASSERT_TRUE(r.complete());
    // Four cycles over the first half, then the middle level.
    EXPECT_EQ(r.period[0], level(127));
    // 129 points make 128 intervals of 250 entries. A cycle takes 4000 entries, so its peak is at
    // 1000 and its trough at 3000.
    EXPECT_EQ(r.period[1000], level(255)); // point 5 of 129 at 4 x 250
    EXPECT_EQ(r.period[3000], level(0));
    for (int i : {16000, 24000, 31999})
        EXPECT_EQ(r.period[size_t(i)], level(127)) << i;
}

TEST(SequenceFile, SamplesAndLimits)
{
    const SequenceRead r = readSequence(golden("samples.seq"));
    // Samples are stored from entry 1 on, so four of them fill entries 1 to 4 and the value 127
    // follows.
    ASSERT_EQ(r.count, 4);
    EXPECT_EQ(r.table[1], 29682);
    EXPECT_EQ(r.table[2], -18632);
    EXPECT_EQ(r.table[3], 32766);
    EXPECT_EQ(r.table[4], -32766);
    EXPECT_EQ(r.table[5], 127);
    EXPECT_EQ(r.table[6], 127);

    // Only the first ten characters count.
    EXPECT_EQ(readSequence("0000000012999\n").table[1], readSequence("12\n").table[1]);
    EXPECT_EQ(readSequence("\t12\n").table[1], readSequence("12\n").table[1]);
    EXPECT_EQ(readSequence("abc\n").table[1], 32766);

    // Empty text still counts as one sample, and it gets the same value as text without a number.
    const SequenceRead empty = readSequence("");
    EXPECT_EQ(empty.count, 1);
    EXPECT_EQ(empty.table[1], 32766);

    QByteArray many;
    for (int i = 0; i < 40000; ++i)
        many += "100\r\n";
    const SequenceRead cut = readSequence(many);
    // 40000 lines exceed the limit. The samples kept fill entries 1 to 32765, which leaves room
    // for the fill value at the end of the table.
    EXPECT_EQ(cut.count, 32765);
    std::vector<int16_t> table(32768, 5);
    applySequence(cut, table);
    EXPECT_EQ(table[0], 5); // entry 0 is not written
    EXPECT_EQ(table[32765], cut.table[1]);
    EXPECT_EQ(table[32767], 127);
}

// Damage: no cut or flipped byte of a golden file may crash, hang, leave an
// incomplete library read that claims to be complete, or overrun a table.
TEST(WaveFilesDamage, TruncatedAndFlippedGoldenFiles)
{
    QFile burst(QStringLiteral(ASSETS_DIR "/lib/burst01.lib"));
    ASSERT_TRUE(burst.open(QIODevice::ReadOnly));
    const QByteArray files[] = {golden("plateau.lib"), golden("jump.lib"), golden("real.lib"),
                                golden("samples.seq"), burst.readAll()};
    // Runs both readers on the same bytes, whatever kind of file they came from. The period must
    // be full or empty, never partly filled, and the markers at entry 32000 of one table and entry
    // 0 of the other must survive.
    auto check = [](const QByteArray &content) {
        const LibraryRead lib = readLibrary(content);
        EXPECT_LE(lib.points, kMaxPoints);
        EXPECT_EQ(lib.period.size(), lib.complete() ? size_t(kPeriod) : size_t(0));
        std::vector<int16_t> table(32768, 3);
        applyLibrary(lib, table);
        EXPECT_EQ(table[32000], 3);
        const SequenceRead seq = readSequence(content);
        EXPECT_GE(seq.count, 1);
        EXPECT_LE(seq.count, kMaxSamples);
        std::vector<int16_t> samples(32768, 3);
        applySequence(seq, samples);
        EXPECT_EQ(samples[0], 3);
    };
    for (const QByteArray &g : files) {
        ASSERT_FALSE(g.isEmpty());
        // The bound is inclusive: the cuts run from empty text up to the intact file.
        for (qsizetype pos = 0; pos <= g.size(); ++pos)
            check(g.left(pos));
        for (qsizetype i = 0; i < g.size(); ++i) {
            // The first mask turns a digit into its neighbour, such as 0 into 1. The second turns
            // an opening parenthesis into a zero byte and a line feed into a quote, which joins
            // lines. The third flips the top bit, which takes the byte out of ASCII.
            for (char mask : {char(0x01), char(0x28), char(0x80)}) {
                // A new copy for each flip, so the damage is one byte at a time and does not add
                // up.
                QByteArray damaged = g;
                damaged[i] = static_cast<char>(damaged[i] ^ mask);
                check(damaged);
            }
        }
    }
}

TEST(WaveFiles, MissingFileGivesItsErrorText)
{
    QString error;
    EXPECT_FALSE(readWholeFile(QStringLiteral("/nonexistent/x.lib"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The error argument may be left out, as here.
    EXPECT_TRUE(readWholeFile(QStringLiteral(TEST_DATA_DIR "/wavefiles/plateau.lib")));
}
