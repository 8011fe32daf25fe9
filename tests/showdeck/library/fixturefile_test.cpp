/*
 * Pins the text format of a fixture file from both sides: the writer against a stored golden file,
 * the reader against that file and against edited, cut and corrupted copies. Many tests take the
 * lines of demoWash(), change some by position and look at the status, failed line and definition
 * that come back, so they depend on the layout. That layout is 6 lines for the fixture, 4 for each
 * channel and 8 for each preset, which makes 6 + 2 * 4 + 3 * 8 = 38 lines for demoWash().
 */
#include "library/fixturefile.h"
#include "showdeck/support/ourfixtures.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString goldenPath = QStringLiteral(TEST_DATA_DIR "/fixtures/demowash.dmx");

// Kind, picture, first and last level, default level as typed.
ChannelPreset preset(int kind, int picture, const char *first, const char *last, const char *deflt)
{
    // Levels are kept as text, so forms such as 12.5, 200. or an empty default go in unaltered.
    ChannelPreset p = ourfixtures::preset(kind, picture, 0, 0);
    p.FirstLevel = QString::fromLatin1(first);
    p.LastLevel = QString::fromLatin1(last);
    p.DefaultLevel = QString::fromLatin1(deflt);
    return p;
}

// Other tests index into the lines this produces, so adding a channel or preset here shifts their
// positions and also breaks the match with the golden file.
FixtureDefinition demoWash()
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Demo Wash");
    d.Type = 3;
    d.ChannelList = {
        {3, QStringLiteral("Dimmer"), {preset(10, 1, "0", "255", "127")}},
        {5, QStringLiteral("Color"), {preset(2, 1, "0", "127", "63"), preset(2, 7, "128", "255", "127")}},
    };
    return d;
}

} // namespace

TEST(FixtureFile, DemoWashIsWrittenByteForByteAndReadBackEqual)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Demo Wash.dmx"));
    QString error;
    ASSERT_TRUE(writeFixtureFile(path, demoWash(), &error)) << error.toStdString();
    EXPECT_EQ(testutil::readBytes(path), testutil::readBytes(goldenPath));

    // Reading the golden file, not the one just written, keeps a mistake shared by writer and
    // reader from cancelling out.
    const FixtureReadResult r = readFixtureFile(goldenPath);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.definition, demoWash());
}

TEST(FixtureFile, RoundTripKeepsLevelsAsTypedAndRenumbersPresets)
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Odd Levels \xe9");
    d.Type = 2;
    // 0 and 360 are the ends of the range that angles are held to, so all three must come back
    // unchanged.
    d.TiltAngle = 0;
    d.PanAngle = 1;
    d.BeamAngle = 360;
    d.ChannelList = {
        {1, QStringLiteral("Pan"), {}},
        {0, QStringLiteral("Spare"), {}},
        {7, QStringLiteral("Gobos"), {preset(5, 22, "0", "12.5", ""), preset(7, 2, "13", "255", "200.")}},
    };
    const QStringList lines = fixtureFileLines(d);
    // The fixture's 6 lines and three 4-line channel headers come first, 6 + 3 * 4 = 18, so index
    // 18 is the first preset's heading and 19 its kind.
    EXPECT_EQ(lines.mid(18, 2), (QStringList{QStringLiteral("Channel3/Preset1"), QStringLiteral("5")}));
    const FixtureReadResult r = readFixtureLines(lines);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.definition, d);
    EXPECT_EQ(r.definition.ChannelList[2].PresetList[1].EffectCode, 55);
}

TEST(FixtureFile, EmptyFixtureAndChannelWithoutPresets)
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Nothing");
    // The lines are name, type, tilt, pan, beam angle and channel count, here with the values of a
    // fresh definition.
    EXPECT_EQ(fixtureFileLines(d), (QStringList{"Nothing", "1", "300", "360", "12", "0"}));
    d.ChannelList.push_back({3, QStringLiteral("Dimmer"), {}});
    EXPECT_EQ(fixtureFileLines(d).mid(6), (QStringList{"Channel1", "3", "Dimmer", "0"}));
}

TEST(FixtureFile, EffectCodeIsWorkedOutFromKindAndPicture)
{
    QStringList lines = fixtureFileLines(demoWash());
    // Index 37 is the last line, the stored code of the red preset. The reader goes by kind 2 and
    // picture 7 and returns 7, not the stored 14.
    lines[37] = QStringLiteral("14"); // red's code line disagrees with its picture
    lines[0] = QStringLiteral("Renamed");
    const FixtureReadResult r = readFixtureLines(lines);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.definition.ChannelList[1].PresetList[1].EffectCode, 7);
}

TEST(FixtureFile, UnknownFunctionLeavesChannelFree)
{
    QStringList lines = fixtureFileLines(demoWash());
    // Index 7 is the function line of channel 1. An unknown number frees the channel and keeps its
    // name, whereas text that is no number counts as damage.
    lines[7] = QStringLiteral("12");
    const FixtureReadResult r = readFixtureLines(lines);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.definition.ChannelList[0].Function, 0);
    EXPECT_EQ(r.definition.ChannelList[0].Name, QStringLiteral("Dimmer"));
}

TEST(FixtureFile, TrailingBlankLinesAreIgnoredAndASecondRecordIsReported)
{
    QStringList lines = fixtureFileLines(demoWash());
    EXPECT_TRUE(readFixtureLines(lines + QStringList{"", "  ", ""}).ok());

    const FixtureReadResult r = readFixtureLines(lines + QStringList{""} + fixtureFileLines(demoWash()));
    EXPECT_EQ(r.status, FixtureReadResult::Status::ExtraContent);
    EXPECT_EQ(r.failedLine, 40);
    EXPECT_EQ(r.definition, demoWash()); // the first fixture, whole
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(FixtureFile, BadValuesStopReadingAtTheirLine)
{
    struct Case
    {
        int line; // 1-based
        const char *text;
        const char *reason = nullptr; // what the message must say, where it matters
    };
    const Case cases[] = {
        {2, "4"},                            // no such type
        {2, "type"},                         // reads as 0: no such type
        {2, "1e10", "unknown fixture type"}, // beyond any whole number
        {3, "abc"},                          // angle not a number
        {6, "513"},                          // too many channels
        {6, "-1"},                           // negative count
        {8, "x"},                            // function not a number
        {10, "5"},                           // more presets than the file holds
        {12, "11"},                          // no such effect kind
        {13, "2"},                           // dimmer kind has one picture only
        {22, "2.5x"},                        // preset count not a number
    };
    const QStringList good = fixtureFileLines(demoWash());
    for (const Case &c : cases) {
        QStringList lines = good;
        lines[c.line - 1] = QString::fromLatin1(c.text);
        const FixtureReadResult r = readFixtureLines(lines);
        EXPECT_EQ(r.status, FixtureReadResult::Status::Damaged) << c.line << " " << c.text;
        EXPECT_EQ(r.failedLine, c.line) << c.text;
        EXPECT_TRUE(r.error.contains(QString::number(c.line))) << r.error.toStdString();
        if (c.reason) {
            EXPECT_TRUE(r.error.contains(QLatin1String(c.reason))) << r.error.toStdString();
        }
    }
}

TEST(FixtureFile, AnglesAreKeptInsideTheSpinnerRange)
{
    QStringList lines = fixtureFileLines(demoWash());
    lines[2] = QStringLiteral("400");
    lines[3] = QStringLiteral("-5");
    const FixtureReadResult r = readFixtureLines(lines);
    ASSERT_TRUE(r.ok());
    // An angle out of range is pulled to the nearest limit and the file still counts as good,
    // unlike an angle that is not a number.
    EXPECT_EQ(r.definition.TiltAngle, 360);
    EXPECT_EQ(r.definition.PanAngle, 0);
}

// Every truncation and many flipped bytes: the reader returns, never reads
// past the end, and reports damage for every incomplete file.
TEST(FixtureFile, DamagedFilesNeverCrashOrPassAsComplete)
{
    const QByteArray golden = testutil::readBytes(goldenPath);
    // An empty golden file would let the flip loop below pass without running once.
    ASSERT_FALSE(golden.isEmpty());
    const QStringList lines = fixtureFileLines(demoWash());
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const FixtureReadResult r = readFixtureLines(lines.mid(0, n));
        EXPECT_EQ(r.status, FixtureReadResult::Status::Damaged) << n;
        EXPECT_GE(r.failedLine, 1) << n;
        // n + 1 is the first line cut off, the furthest place where reading may stop.
        EXPECT_LE(r.failedLine, n + 1) << n;
        if (n >= 1) {
            EXPECT_EQ(r.definition.Name, QStringLiteral("Demo Wash"));
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flip.dmx"));
    for (qsizetype i = 0; i < golden.size(); ++i) {
        // The masks change the lowest bit, the letter case bit, the top bit and the whole byte.
        // Some results, such as a changed letter in a name, are still readable files, so ok() is
        // allowed, but then both channels must be there.
        for (const char flip : {char(0x01), char(0x20), char(0x80), char(0xff)}) {
            QByteArray bytes = golden;
            bytes[i] = char(bytes[i] ^ flip);
            ASSERT_TRUE(testutil::writeBytes(path, bytes));
            const FixtureReadResult r = readFixtureFile(path);
            if (r.ok()) {
                EXPECT_EQ(r.definition.ChannelList.size(), 2u);
            } else {
                EXPECT_FALSE(r.error.isEmpty());
            }
        }
    }
}

TEST(FixtureFile, MissingFileAndFailedWriteAreReported)
{
    QTemporaryDir dir;
    const FixtureReadResult r = readFixtureFile(dir.filePath(QStringLiteral("none.dmx")));
    EXPECT_EQ(r.status, FixtureReadResult::Status::Unreadable);
    EXPECT_FALSE(r.error.isEmpty());

    const QString path = dir.filePath(QStringLiteral("keep.dmx"));
    ASSERT_TRUE(writeFixtureFile(path, demoWash()));
    QString error;
    EXPECT_FALSE(writeFixtureFile(dir.filePath(QStringLiteral("no/such/folder/x.dmx")), demoWash(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testutil::readBytes(path), testutil::readBytes(goldenPath));
}
