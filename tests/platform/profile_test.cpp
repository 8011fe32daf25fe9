/*
 * Checks the INI reader and writer by putting exact bytes into a temporary folder, reading them
 * through ProfileFile and comparing what writes leave behind. Sections and keys match in any
 * letter case, and a value that is missing or does not parse gives the caller's default. Writes
 * change or add single lines and report failure through their result and error(). One sample text
 * serves both as input for the reading test and as the baseline for the update test, so an edit to
 * it affects both.
 */
#include "runtime/profile.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using rt::ProfileFile;

namespace {

// The odd spacing and letter case are part of the tests. The update test also searches this text
// for exact pieces, including the blanks around "Top = 120", so those must stay as they are.
const QByteArray kHandWritten = "; written by hand\r\n"
                                "[mainform]\r\n"
                                "STATUS=1\r\n"
                                "  Top = 120 \r\n"
                                "[Calibration]\r\n"
                                "Gain=0,97\r\n"
                                "Offset=-2\r\n"
                                "[Somebody Else]\r\n"
                                "Keep=this\r\n"
                                "\r\n"
                                "[Hardware]\r\n"
                                "LPT4=0x378\r\n"
                                "Port=$3BC\r\n"
                                "Bad=12abc\r\n"
                                "Empty=\r\n"
                                "Quoted=\"  spaced  \"\r\n";

} // namespace

TEST(Profile, ReadsMixedCaseKeysAndValueForms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("FGen.ini"), kHandWritten));
    const ProfileFile ini(dir.filePath("FGen.ini"));
    EXPECT_EQ(ini.readInteger("MainForm", "Status", 0), 1);
    EXPECT_EQ(ini.readInteger("MAINFORM", "top", 0), 120);
    // Strings come back as stored: the decimal comma is not converted, and the default is not
    // used.
    EXPECT_EQ(ini.readString("calibration", "GAIN", "0.95"), "0,97");
    EXPECT_EQ(ini.readInteger("Calibration", "Offset", 0), -2);
    EXPECT_EQ(ini.readInteger("Hardware", "LPT4", 888), 0x378);
    // The $ prefix means hexadecimal: $3BC is 956, which differs from the default of 888 and so
    // must come from the file.
    EXPECT_EQ(ini.readInteger("Hardware", "Port", 888), 0x3BC);
    // A number followed by other text is refused as a whole: the default 7 comes back, not 12.
    EXPECT_EQ(ini.readInteger("Hardware", "Bad", 7), 7);
    EXPECT_EQ(ini.readInteger("Hardware", "Empty", 7), 7);
    EXPECT_EQ(ini.readInteger("Hardware", "Missing", 7), 7);
    EXPECT_EQ(ini.readInteger("Nowhere", "Top", 5), 5);
    // One pair of quotes is removed and protects the blanks inside it, whereas the blanks around
    // the unquoted 120 above are dropped.
    EXPECT_EQ(ini.readString("Hardware", "Quoted", ""), "  spaced  ");
    EXPECT_TRUE(ini.readBool("MainForm", "Status", false));
    EXPECT_FALSE(ini.readBool("Calibration", "Missing", false));
    EXPECT_TRUE(ini.sectionExists("somebody else"));
}

TEST(Profile, ParsesIntegersLikeTheOriginal)
{
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF is -1, while decimal text must lie within the
    // signed range. In wrapping 64-bit arithmetic -18446744073709551615 would come out as 1, a
    // believable but wrong result.
    const struct
    {
        const char *text;
        std::optional<int> value;
    } cases[] = {
        {"42", 42},
        {"-42", -42},
        {"0x7F", 127},
        {"$7f", 127},
        {"$FFFFFFFF", -1},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483648LL},
        {"-9223372036854775808", std::nullopt}, // far below; no 64-bit overflow on the way
        {"-18446744073709551615", std::nullopt},
        {"1.5", std::nullopt},
        {"$", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProfileFile::parseInteger(c.text), c.value) << c.text;
}

TEST(Profile, WritesUpdateInPlaceAndKeepEverythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("FGen.ini");
    ASSERT_TRUE(testutil::writeBytes(path, kHandWritten));
    ProfileFile ini(path);
    // The key is found despite its letter case, and the line keeps the file's own spelling; only
    // the value is replaced.
    ASSERT_TRUE(ini.writeString("CALIBRATION", "gain", "0.9700"));
    // A new key goes after the last line of its existing section, before the next header.
    ASSERT_TRUE(ini.writeInteger("MainForm", "Left", 33));
    // No [Menu] section exists, so it is added at the end of the file; true is stored as 1.
    ASSERT_TRUE(ini.writeBool("Menu", "Phase_Plot", true));

    QByteArray expected = kHandWritten;
    expected.replace("Gain=0,97", "Gain=0.9700");
    expected.replace("  Top = 120 \r\n", "  Top = 120 \r\nLeft=33\r\n");
    expected += "[Menu]\r\nPhase_Plot=1\r\n";
    EXPECT_EQ(testutil::readBytes(path), expected);

    // A second object has to read the file afresh, so its answers come from the disk and not from
    // the writer's memory.
    const ProfileFile again(path);
    EXPECT_EQ(again.readString("Calibration", "Gain", ""), "0.9700");
    EXPECT_EQ(again.readString("Somebody Else", "Keep", ""), "this");
    EXPECT_TRUE(again.readBool("menu", "phase_plot", false));
}

TEST(Profile, FirstWriteCreatesTheFileAndThePathStaysFixed)
{
    QTemporaryDir dir;
    // The current folder belongs to the whole process, so it is remembered here and restored
    // before the results are checked.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The relative name is tied to the folder current at construction; the move to "elsewhere"
    // must not redirect the write that follows.
    ProfileFile ini("Oscivue.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    ASSERT_TRUE(QDir::setCurrent(dir.filePath("elsewhere")));
    EXPECT_TRUE(ini.writeBool("Status", "Running", true));
    QDir::setCurrent(old);
    EXPECT_EQ(ini.path(), QDir(dir.path()).absoluteFilePath("Oscivue.ini"));
    EXPECT_EQ(testutil::readBytes(dir.filePath("Oscivue.ini")), QByteArray("[Status]\r\nRunning=1\r\n"));
}

TEST(Profile, AFailedWriteReportsAndKeepsTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Oscivue.ini");
    ASSERT_TRUE(testutil::writeBytes(path, "[Status]\r\nRunning=1\r\n"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    ProfileFile readOnly(path);
    // After the refused write the stored value still reads as true, and the error text names the
    // file.
    EXPECT_FALSE(readOnly.writeBool("Status", "Running", false));
    EXPECT_EQ(readOnly.path(), path);
    EXPECT_TRUE(readOnly.error().contains(path)) << readOnly.error().toStdString();
    EXPECT_TRUE(readOnly.readBool("Status", "Running", false));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(testutil::writeBytes(dir.filePath("blocker"), "x"));
    // "blocker" is a plain file, so no path can exist beneath it and the file cannot be created.
    ProfileFile unreachable(dir.filePath("blocker/Oscivue.ini"));
    EXPECT_FALSE(unreachable.writeInteger("Hardware", "LPT4", 888));
    EXPECT_TRUE(unreachable.error().contains(dir.filePath("blocker/Oscivue.ini"))) << unreachable.error().toStdString();
    // The failed value is not kept in memory either: the default 1 comes back, not 888.
    EXPECT_EQ(unreachable.readInteger("Hardware", "LPT4", 1), 1);
}
