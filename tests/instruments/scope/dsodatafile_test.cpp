#include "scope/dsodatafile.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scope;

namespace {

const QString kGolden = QStringLiteral(TEST_DATA_DIR "/scopefiles/note.txt");

// CH2 fills the first half and CH1 the second; the extra last entry stays 0. The two patterns
// differ, so swapped channels or a shifted index show up: at k = 1 CH2 is 7 and CH1 is 254.
std::vector<int> knownSamples()
{
    std::vector<int> s(2 * kDsoSamples + 1, 0);
    for (int k = 0; k < kDsoSamples; ++k) {
        s[k] = (k * 7) % 256;                 // CH2
        s[kDsoSamples + k] = 255 - k % 256;   // CH1
    }
    return s;
}

// The result only points at the samples, so the vector must outlive it. Callers keep it in a local
// and must not pass a temporary.
DsoDataOut knownData(const std::vector<int> &samples)
{
    DsoDataOut d;
    d.timeText = QStringLiteral("1ms");
    d.ch1Text = QStringLiteral("1.5V~");
    d.ch2Text = QStringLiteral("50mV");
    d.zeroCh1 = 128;
    d.zeroCh2 = 100;
    d.samples = samples.data();
    d.note = DsoNote {{QStringLiteral("first"), QString(), QStringLiteral("third line")}, 40, 57, true};
    return d;
}

// n counts from 1. Splitting at the newline leaves the carriage return on each piece, so the new
// text needs its own to keep the line ending.
QByteArray replaceLine(const QByteArray &file, int n, const QByteArray &text)
{
    QList<QByteArray> lines = file.split('\n');
    lines[n - 1] = text + '\r';
    return lines.join('\n');
}

} // namespace

TEST(DsoDataFile, KnownDataWritesTheGoldenFile)
{
    const auto samples = knownSamples();
    EXPECT_EQ(writeDsoData(knownData(samples)), testutil::readBytes(kGolden));
}

TEST(DsoDataFile, RoundTrip)
{
    const auto samples = knownSamples();
    const DsoParse p = parseDsoData(writeDsoData(knownData(samples)));
    ASSERT_EQ(p.error, DsoParse::Error::None);
    EXPECT_STREQ(dsoTimeText(p.data.timeState), "1ms");
    // The file says 1.5V~, but the state names only the voltage step, so the tilde is gone.
    EXPECT_STREQ(dsoVoltsText(p.data.ch1State), "1.5V");
    EXPECT_STREQ(dsoVoltsText(p.data.ch2State), "50mV");
    EXPECT_EQ(p.data.fileZeroCh1, 128);
    EXPECT_EQ(p.data.fileZeroCh2, 100);
    EXPECT_TRUE(std::equal(p.data.samples.begin(), p.data.samples.end(), samples.begin()));
    ASSERT_TRUE(p.data.note);
    // The empty middle line has to survive, or the third would move up.
    EXPECT_EQ(p.data.note->lines, QStringList({"first", "", "third line"}));
    EXPECT_EQ(p.data.note->x, 40);
    EXPECT_EQ(p.data.note->y, 57);
    EXPECT_EQ(p.data.note->transparent, true);

    DsoDataOut plain = knownData(samples);
    plain.note.reset();
    const QByteArray bytes = writeDsoData(plain);
    // Without a note the file ends at the last sample, written as index, CH1, CH2. For k = 4095
    // CH1 is 255 - 255 = 0 and CH2 is 28665 % 256 = 249.
    EXPECT_TRUE(bytes.endsWith("4095\t0\t249\r\n"));
    EXPECT_FALSE(parseDsoData(bytes).data.note);
}

TEST(DsoDataFile, TimeLineAndCandidates)
{
    const std::pair<const char *, const char *> written[] = {
        {"5us", "250 = 5us"}, {"10us", "250 = 10us"}, {"0.5us", "500 = 0.5us"}, {"1ms", "125 = 1ms"}};
    const auto samples = knownSamples();
    for (const auto &[text, line] : written) {
        DsoDataOut d = knownData(samples);
        d.timeText = QLatin1String(text);
        EXPECT_EQ(writeDsoData(d).split('\n').at(2), QByteArray(line) + '\r') << text;
    }
    // Some texts contain a shorter one, as 0.5us ends in 5us, so a plain search for 5us would pick
    // the wrong time base. Text without a known time gives an empty name.
    const std::pair<const char *, const char *> time[] = {
        {"125 = 0.5ms", "0.5ms"}, {"250 = 5us", "5us"}, {"500 = 0.5us", "0.5us"}, {"125 = 100ms", "100ms"},
        {"125 = 5ms", "5ms"}, {"125 = 0.1ms", "0.1ms"}, {"nothing", ""}};
    for (const auto &[text, expected] : time)
        EXPECT_STREQ(dsoTimeText(dsoTimeState(QLatin1String(text))), expected) << text;
    EXPECT_EQ(dsoTimeState(QStringLiteral("500 = 0.5us")), kDsoGsState);
    // The same overlap: 15mV contains 5mV and 0.15V contains 5V. 2V is not a known step and gives
    // an empty name.
    const std::pair<const char *, const char *> volts[] = {
        {"CH1:  32 = 15mV", "15mV"}, {"CH2:  32 = 0.15V", "0.15V"}, {"CH1:  32 = 1.5V~", "1.5V"},
        {"CH1:  32 = 15V", "15V"}, {"CH1:  32 = 5mV~", "5mV"}, {"CH1:  32 = 2V", ""}};
    for (const auto &[text, expected] : volts)
        EXPECT_STREQ(dsoVoltsText(dsoVoltsState(QLatin1String(text))), expected) << text;
}

TEST(DsoDataFile, RefusedAndBadFiles)
{
    const QByteArray golden = testutil::readBytes(kGolden);
    for (int n : {3, 6, 7})
        EXPECT_EQ(parseDsoData(replaceLine(golden, n, "nothing here")).error, DsoParse::Error::NotDataFile) << n;

    // The second value is the field that failed, or empty when the field is absent. 4294967297 is
    // 2^32 + 1, which would pass as 1 if it were cut to 32 bits.
    const std::pair<QByteArray, const char *> bad[] = {
        {replaceLine(golden, 11, "0\tabc\t1"), "abc"},
        {replaceLine(golden, 12, "1\t5"), ""},
        {replaceLine(golden, 13, "2\t5\t4294967297"), "4294967297"},
        {replaceLine(golden, 8, "GND\tx\t3"), "x"},
        {replaceLine(golden, 8, "GND\t3"), ""},
        {golden.left(golden.indexOf("100\t")), ""},
    };
    for (const auto &[bytes, text] : bad) {
        const DsoParse p = parseDsoData(bytes);
        EXPECT_EQ(p.error, DsoParse::Error::BadInteger) << text;
        EXPECT_EQ(p.badText, QLatin1String(text));
    }
    // Readable numbers out of range are clamped, not refused: CH1 300 becomes 255 and CH2 -4
    // becomes 0.
    const DsoParse clamped = parseDsoData(replaceLine(golden, 11, "0\t300\t-4"));
    EXPECT_EQ(clamped.data.samples[kDsoSamples], 255);
    EXPECT_EQ(clamped.data.samples[0], 0);
    // Without a GND line the file's zero levels stay unset.
    EXPECT_FALSE(parseDsoData(replaceLine(golden, 8, "")).data.fileZeroCh1);
}

TEST(DsoDataFile, CommentBlock)
{
    const auto samples = knownSamples();
    DsoDataOut d = knownData(samples);
    d.note.reset();
    const QByteArray body = writeDsoData(d);
    struct Case
    {
        const char *block;
        std::optional<int> x, y;
        std::optional<bool> transparent;
        QStringList lines;
    };
    // After the keyword come the line count, x, y, the transparent flag and the text. An x of 0 or
    // an unreadable y stays unset, a flag of 2 is false and a dash leaves the flag unset. The
    // count may exceed the lines present, and the empty piece after the last line end is not taken
    // as text.
    const Case cases[] = {
        {"COMMENT\r\n2\r\n0\r\n30\r\n0\r\na\r\nb\r\n", std::nullopt, 30, false, {"a", "b"}},
        {"COMMENT\r\n3\r\n10\r\nx\r\n2\r\na\r\n", 10, std::nullopt, false, {"a"}},
        {"COMMENT\r\n999999999\r\n10\r\n20\r\n1\r\nonly\r\n", 10, 20, true, {"only"}},
        {"COMMENT\r\n1\r\n10\r\n20\r\n-\r\n", 10, 20, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        const DsoParse p = parseDsoData(body + c.block);
        ASSERT_TRUE(p.data.note) << c.block;
        EXPECT_EQ(p.data.note->x, c.x) << c.block;
        EXPECT_EQ(p.data.note->y, c.y) << c.block;
        EXPECT_EQ(p.data.note->transparent, c.transparent) << c.block;
        EXPECT_EQ(p.data.note->lines, c.lines) << c.block;
    }
    // A count of 0, a lower-case keyword or a keyword with nothing after it gives no note.
    for (const char *none : {"COMMENT\r\n0\r\n1\r\n1\r\n1\r\nx\r\n", "comment\r\n1\r\n1\r\n1\r\n1\r\nx\r\n", "COMMENT\r\n"})
        EXPECT_FALSE(parseDsoData(body + none).data.note) << none;
}

TEST(DsoDataFile, DamagedGoldenParsesOrNamesTheError)
{
    const QByteArray golden = testutil::readBytes(kGolden);
    ASSERT_FALSE(golden.isEmpty());
    // Every line of the header and the note, every 50th sample line: the cuts
    // between behave alike and a cut file costs a whole parse.
    const QList<QByteArray> lines = golden.split('\n');
    int complete = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 12 && n < 4100 && n % 50 != 0)
            continue;
        // The newline after the last kept line is put back, so each cut falls on a line end; n = 0
        // is an empty file.
        const DsoParse p = parseDsoData(lines.mid(0, n).join('\n') + (n > 0 ? "\n" : ""));
        if (p.error == DsoParse::Error::None) {
            ++complete;
        } else if (p.error == DsoParse::Error::BadInteger) {
            // Such a cut leaves numbers out but none half written, so there is no bad text to
            // report.
            EXPECT_TRUE(p.badText.isEmpty()) << n;
        }
    }
    // Only cuts from the end of the last sample line on load: the note block
    // is optional and a short one keeps the lines it has.
    EXPECT_EQ(complete, 9);
    const qsizetype notes = golden.indexOf("COMMENT");
    for (qsizetype i = 0; i < golden.size(); i += (i < 300 || i > notes ? 3 : 211)) {
        QByteArray damaged = golden;
        // The mask turns every digit into a control character, 0x30 into 0x11 for example, and a
        // newline into a plus sign, so numbers break and lines run together.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x21);
        const DsoParse p = parseDsoData(damaged);
        if (p.error == DsoParse::Error::None) {
            for (int v : p.data.samples)
                ASSERT_TRUE(v >= 0 && v <= 255);
        }
    }
}
