/*
 * Checks the reader of patch fixture files by two routes: by folder and file name, and from a list
 * of lines already split. The good record in demowash.dmx is the base: tests reload it, change
 * single lines or bytes, and expect either exact values or a refusal. List indexes count from 0,
 * while line numbers in messages count from 1.
 */
#include "patch/patchfixturefile.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

const QString fixturesDir = QStringLiteral(TEST_DATA_DIR "/fixtures");

// An unreadable file gives an empty list, which the size check of 38 catches. Skipping empty parts
// drops the piece after the last line break, which would otherwise count as one more line.
QStringList goldenLines()
{
    QFile f(fixturesDir + QStringLiteral("/demowash.dmx"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST(PatchFixtureFile, ReadsDemoWashWhateverTheLetterCase)
{
    QString problem;
    const auto rec = readPatchFixture(fixturesDir, QStringLiteral("DEMOWASH.DMX"), &problem);
    ASSERT_TRUE(rec) << problem.toStdString();
    EXPECT_EQ(rec->Name, QStringLiteral("Demo Wash"));
    ASSERT_EQ(rec->channelCount(), 2);
    EXPECT_EQ(rec->Channels[0].Function, 3);
    EXPECT_EQ(rec->Channels[0].Name, QStringLiteral("Dimmer"));
    ASSERT_EQ(rec->Channels[1].Presets.size(), 2u);
    EXPECT_EQ(rec->Channels[1].Presets[1].StartLevel, 128);
    EXPECT_EQ(rec->Channels[1].Presets[1].EndLevel, 255);
    EXPECT_EQ(rec->Channels[1].Presets[1].Effect, QStringLiteral("7"));
}

TEST(PatchFixtureFile, OnlyBareNamesInsideTheFolderAreRead)
{
    QString problem;
    EXPECT_FALSE(readPatchFixture(fixturesDir, QStringLiteral("missing.dmx"), &problem));
    EXPECT_FALSE(problem.isEmpty());
    // The folder here is the parent of the fixtures, so the first name would lead to a real file
    // if separators were let through.
    for (const char *name : {"fixtures/demowash.dmx", "fixtures\\demowash.dmx", "..", ".", "fixtures", ""})
        EXPECT_FALSE(readPatchFixture(fixturesDir + QStringLiteral("/.."), QString::fromUtf8(name))) << name;
}

TEST(PatchFixtureFile, FirstRecordOnlyLevelsRoundedFunctionRoundedDown)
{
    QStringList lines = goldenLines();
    ASSERT_EQ(lines.size(), 38);
    lines[7] = QStringLiteral("3.9");   // function of channel 1
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    lines[14] = QStringLiteral("12.5"); // first level of the dimmer preset
    lines[15] = QStringLiteral("13.5");
    const auto rec = readPatchFixtureLines(lines + goldenLines());
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->channelCount(), 2);
    EXPECT_EQ(rec->Channels[0].Function, 3);
    EXPECT_EQ(rec->Channels[0].Presets[0].StartLevel, 12);
    EXPECT_EQ(rec->Channels[0].Presets[0].EndLevel, 14);
}

TEST(PatchFixtureFile, StrayPresetsUnderPanAreSkippedInStep)
{
    QStringList lines = goldenLines();
    // A pan channel keeps no presets, but their lines must still be read past, or the next
    // channel's name would come from the wrong line.
    lines[7] = QStringLiteral("1"); // the dimmer channel becomes a pan channel with one preset
    const auto rec = readPatchFixtureLines(lines);
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->Channels[0].Presets.empty());
    EXPECT_EQ(rec->Channels[1].Name, QStringLiteral("Color"));
    EXPECT_EQ(rec->Channels[1].Presets.size(), 2u);
}

TEST(PatchFixtureFile, RefusesCountsOutsideTheUniverseAndBadNumbers)
{
    // Each pair is a line number counted from 1 and the bad text put there; the message must
    // contain that number.
    for (const auto &[line, text] : std::vector<std::pair<int, const char *>>{
             {6, "0"}, {6, "513"}, {6, "x"}, {8, "Dimmer"}, {10, "-1"}, {10, "9"}, {15, "low"}, {16, ""}}) {
        QStringList lines = goldenLines();
        lines[line - 1] = QString::fromLatin1(text);
        QString problem;
        EXPECT_FALSE(readPatchFixtureLines(lines, &problem)) << line << " " << text;
        EXPECT_TRUE(problem.contains(QString::number(line))) << problem.toStdString();
    }
}

TEST(PatchFixtureFile, DamagedFilesAreRefusedWhole)
{
    const QStringList lines = goldenLines();
    // Every shorter length, 0 to 37 lines, must fail.
    for (qsizetype n = 0; n < lines.size(); ++n)
        EXPECT_FALSE(readPatchFixtureLines(lines.mid(0, n))) << n;

    const QByteArray golden = testutil::readBytes(fixturesDir + QStringLiteral("/demowash.dmx"));
    QTemporaryDir dir;
    for (qsizetype i = 0; i < golden.size(); ++i) {
        QByteArray bytes = golden;
        // Only one byte differs per round. Damage inside a name can still leave a readable record,
        // so success is allowed if the channel count stays within 1 to 512.
        bytes[i] = char(bytes[i] ^ 0x11);
        ASSERT_TRUE(testutil::writeBytes(dir.filePath(QStringLiteral("f.dmx")), bytes));
        const auto rec = readPatchFixture(dir.path(), QStringLiteral("f.dmx"));
        if (rec) {
            EXPECT_GE(rec->channelCount(), 1);
            EXPECT_LE(rec->channelCount(), 512);
        }
    }
}
