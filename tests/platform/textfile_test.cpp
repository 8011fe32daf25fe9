#include "runtime/cp1252.h"
#include "runtime/filelookup.h"
#include "runtime/textfile.h"

#include "filesizecap.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace rt;

TEST(TextFile, LineEndsOfEveryKindGiveTheSameLines)
{
    QTemporaryDir dir;
    const QStringList expected = {"first", "", "third"};
    for (const QByteArray &content : {QByteArray("first\r\n\r\nthird\r\n"), QByteArray("first\n\nthird\n"),
                                      QByteArray("first\r\n\nthird"), QByteArray("first\r\rthird\r")}) {
        const QString path = dir.filePath("lines.txt");
        ASSERT_TRUE(testutil::writeBytes(path, content));
        const auto lines = readLines(path);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, expected) << content.toStdString();
    }
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("empty.txt"), {}));
    EXPECT_EQ(readLines(dir.filePath("empty.txt"))->size(), 0);
}

TEST(TextFile, EveryByteSurvivesAReadAndWrite)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(fromCp1252(QByteArray("\xE9")), QString::fromUtf8("é"));
    EXPECT_EQ(fromCp1252(QByteArray("\x80")), QString::fromUtf8("€"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("€ ✓")), QByteArray("\x80 ?"));

    QTemporaryDir dir;
    const QString path = dir.filePath("bytes.txt");
    ASSERT_TRUE(writeTextFile(path, fromCp1252(all)));
    EXPECT_EQ(testutil::readBytes(path), all);
    EXPECT_EQ(toCp1252(*readTextFile(path)), all);
}

TEST(TextFile, WriteLinesEndsEveryLineWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    ASSERT_TRUE(writeLines(path, {QString::fromUtf8("caf\u00e9"), "", "x"}));
    EXPECT_EQ(testutil::readBytes(path), QByteArray("caf\xE9\r\n\r\nx\r\n"));
}

TEST(TextFile, AFailedSaveKeepsTheOldFileAndReportsIt)
{
    QTemporaryDir dir;
    // A parent "folder" that is a regular file cannot hold the new file.
    const QString blocker = dir.filePath("blocker");
    ASSERT_TRUE(testutil::writeBytes(blocker, "not a folder"));
    QString error;
    EXPECT_FALSE(writeLines(blocker + "/show.shw", {"x"}, &error));
    EXPECT_TRUE(error.contains("blocker/show.shw"));

    // A target that is a folder cannot be replaced: nothing is lost.
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir(dir.path()).mkdir("target"));
    ASSERT_TRUE(testutil::writeBytes(target + "/keep.txt", "keep"));
    EXPECT_FALSE(writeLines(target, {"x"}, &error));
    EXPECT_EQ(testutil::readBytes(target + "/keep.txt"), QByteArray("keep"));

    // The old file stays whole after a failed save, and no temporary remains.
    const QString old = dir.filePath("old.txt");
    ASSERT_TRUE(testutil::writeBytes(old, "old\r\n"));
    EXPECT_TRUE(writeLines(old, {"new"}));
    EXPECT_EQ(testutil::readBytes(old), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // blocker, old.txt

    // A save whose data cannot all be written (the disk is full): the old
    // file keeps its bytes, the error names it, and no temporary remains.
    for (const int lineCount : {3, 20000}) {
        QStringList lines;
        for (int i = 0; i < lineCount; ++i)
            lines.append(QStringLiteral("line %1 of a show that does not fit").arg(i));
        {
            FileSizeCap cap(4);
            ASSERT_TRUE(cap.ok());
            EXPECT_FALSE(writeLines(old, lines, &error)) << lineCount;
        }
        EXPECT_EQ(testutil::readBytes(old), QByteArray("new\r\n")) << lineCount;
        EXPECT_TRUE(error.contains(QFileInfo(old).absoluteFilePath())) << error.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << lineCount;
    }

    EXPECT_FALSE(readLines(dir.filePath("missing.txt"), &error));
    EXPECT_TRUE(error.contains("missing.txt"));
}

TEST(TextFile, LineWriterAppendsAndReportsEveryFailedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("auto.txt");
    {
        LineWriter w;
        ASSERT_TRUE(w.open(path));
        EXPECT_TRUE(w.writeLine("a"));
        // Each line is on disk before the writer closes.
        EXPECT_EQ(testutil::readBytes(path), QByteArray("a\r\n"));
    }
    {
        LineWriter w;
        ASSERT_TRUE(w.open(path, true));
        EXPECT_TRUE(w.writeLine("b"));
        EXPECT_TRUE(w.close());
    }
    EXPECT_EQ(testutil::readBytes(path), QByteArray("a\r\nb\r\n"));

    LineWriter full;
    ASSERT_TRUE(full.open("/dev/full"));
    EXPECT_FALSE(full.writeLine("lost"));
    EXPECT_FALSE(full.error().isEmpty());
    EXPECT_FALSE(full.writeLine("lost again"));

    // A line only partly written (the disk filled up) is a failed write too:
    // the file keeps its whole lines and nothing of the cut one, and the
    // reason is the system's own.
    LineWriter capped;
    ASSERT_TRUE(capped.open(dir.filePath("capped.txt")));
    EXPECT_TRUE(capped.writeLine("1000\t12\t13"));
    {
        FileSizeCap cap(14);
        ASSERT_TRUE(cap.ok());
        EXPECT_FALSE(capped.writeLine("1001\t12\t13"));
        EXPECT_FALSE(capped.writeLine("1001\t12\t13"));
    }
    EXPECT_EQ(testutil::readBytes(dir.filePath("capped.txt")), QByteArray("1000\t12\t13\r\n"));
    EXPECT_EQ(capped.reason(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_TRUE(capped.error().endsWith(capped.reason())) << capped.error().toStdString();
    // Once there is room again the next line follows the last whole one.
    EXPECT_TRUE(capped.writeLine("1002\t12\t13"));
    EXPECT_TRUE(capped.close());
    EXPECT_EQ(testutil::readBytes(dir.filePath("capped.txt")), QByteArray("1000\t12\t13\r\n1002\t12\t13\r\n"));

    LineWriter closed;
    EXPECT_FALSE(closed.writeLine("x"));
    EXPECT_FALSE(closed.open(dir.filePath("no/such/folder/x.txt")));
}

TEST(FileLookup, FindsNamesWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("DMXlibrary/Sub"));
    ASSERT_TRUE(testutil::writeBytes(dir.filePath("DMXlibrary/Sub/MovingHead.DMX"), "x"));
    EXPECT_EQ(findFileNoCase(dir.path(), "dmxlibrary/sub/movinghead.dmx"),
              dir.filePath("DMXlibrary/Sub/MovingHead.DMX"));
    EXPECT_EQ(findFileNoCase(dir.path(), "DMXLIBRARY\\SUB\\MOVINGHEAD.dmx"),
              dir.filePath("DMXlibrary/Sub/MovingHead.DMX"));
    EXPECT_TRUE(findFileNoCase(dir.path(), "dmxlibrary/other.dmx").isEmpty());
    EXPECT_TRUE(findFileNoCase(dir.path(), "").isEmpty());
}
