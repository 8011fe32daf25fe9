/*
 * Checks writing a bitmap and reading pictures back, mostly by damaging good data and expecting a
 * refusal. The two calls report in opposite senses: writeBmp returns a value when it fails,
 * readImage and readImageData return one when they succeed. Each test works in its own temporary
 * directory, which is deleted when the test ends. The later tests first show that the undamaged
 * picture reads, so that a refusal afterwards can only come from the damage.
 */
#include "common/imagefile.h"

#include "testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture()
{
    // An odd width makes row padding matter: 31 pixels of 3 bytes are 93, stored as 96 in a
    // bitmap. Channels that vary differently with x and y show up swapped colours and flipped
    // rows.
    QImage img(31, 17, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 8, y * 15, (x * y) & 0xFF));
    return img;
}

TEST(ImageFile, WritesA24BitBmpThatReadsBackPixelForPixel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("screen.bmp");
    ASSERT_FALSE(writeBmp(picture(), path).has_value());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 30 bytes take in the 14-byte file header and the info header as far as its bit count, at
    // offset 28.
    const QByteArray head = f.read(30);
    EXPECT_EQ(head.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<uint8_t>(head[28]), 24); // bits a pixel

    const auto back = readImage(path);
    ASSERT_TRUE(back.has_value());
    // QImage's comparison also looks at the format, so the decoded picture is brought to that of
    // picture() first.
    EXPECT_EQ(back->convertToFormat(QImage::Format_RGB32), picture());
}

TEST(ImageFile, AFailedWriteNamesTheErrorAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.bmp");
    ASSERT_FALSE(writeBmp(picture(), path).has_value());
    // The lambda's QFile closes on return, so no handle is open on the file during the next write.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    EXPECT_TRUE(writeBmp(QImage(), path).has_value());
    EXPECT_TRUE(writeBmp(picture(), dir.filePath("missing/dir/x.bmp")).has_value());

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(ImageFile, ReadingWhatIsNotAPictureGivesNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(readImage(dir.filePath("none.bmp")).has_value());
    QFile f(dir.filePath("text.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Begins with the bitmap signature, so the first two bytes alone can't decide the refusal.
    f.write("BM this is not a bitmap");
    // Closing flushes the buffered text; before that the file could still look empty.
    f.close();
    EXPECT_FALSE(readImage(f.fileName()).has_value());
    // A device is no picture file, and is never read to its end.
    EXPECT_FALSE(readImage(QStringLiteral("/dev/zero")).has_value());
    EXPECT_FALSE(readImage(dir.path()).has_value());
}

// Every picture cut short is refused, however much of it the decoder would
// show; what follows the picture in its file may go.
TEST(ImageFile, APictureCutShortIsRefused)
{
    struct Case
    {
        const char *file;
        int tail; // bytes after the picture's own
    };
    const Case cases[] = {
        {"truecolor.bmp", 0},   {"rle8.bmp", 0},    {"baseline.jpg", 0}, {"progressive.jpg", 0},
        {"picture.png", 0},
        {"gradient.gif", 1},    // the trailer: Qt shows the first image only
        {"picture.xbm", 2},     // ";" and the line end
    };
    QTemporaryDir dir;
    // With no suffix, the name says nothing about the format.
    const QString path = dir.filePath(QStringLiteral("cut"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray whole = testutil::readBytes(QStringLiteral(TEST_DATA_DIR "/images/") + c.file);
        // Keeps every cut below shorter than the file and a fifth of it no less than 40 bytes.
        ASSERT_GT(whole.size(), 200);
        ASSERT_TRUE(testutil::writeBytes(path, whole));
        const auto full = readImage(path);
        ASSERT_TRUE(full.has_value());
        EXPECT_EQ(full->size(), QSize(64, 48));
        // Doesn't run for a tail of 0; for a tail of 2 it tries the file less two bytes and less
        // one, both of which must still decode.
        for (qsizetype keep = whole.size() - c.tail; keep < whole.size(); ++keep)
            EXPECT_TRUE(readImageData(whole.left(keep)).has_value()) << keep;
        // From one byte into the picture's own data down to a bare 40 bytes.
        for (const qsizetype keep : {whole.size() - c.tail - 1, whole.size() - c.tail - 2, whole.size() / 2,
                                     whole.size() / 5, qsizetype(40)}) {
            ASSERT_TRUE(testutil::writeBytes(path, whole.left(keep)));
            EXPECT_FALSE(readImage(path).has_value()) << keep;
        }
    }
}

// The screen picture as this program saves it, and a PNG as Qt writes one,
// cut to their first 1000 bytes.
TEST(ImageFile, SavedScreenPicturesCutToAThousandBytesAreRefused)
{
    QImage screen(522, 299, QImage::Format_RGB32);
    screen.fill(qRgb(0, 0, 0));
    // A sawtooth between rows 120 and 179: x = 9 gives 63 % 60 = 3, so row 123.
    for (int x = 0; x < screen.width(); ++x)
        screen.setPixel(x, 150 + (x * 7) % 60 - 30, qRgb(255, 255, 0));
    QTemporaryDir dir;
    const QString bmp = dir.filePath(QStringLiteral("screen.bmp"));
    ASSERT_FALSE(writeBmp(screen, bmp).has_value());
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(screen.save(&buffer, "PNG"));
    }
    ASSERT_TRUE(testutil::writeBytes(dir.filePath(QStringLiteral("screen.png")), png));
    for (const QString &name : {QStringLiteral("screen.bmp"), QStringLiteral("screen.png")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        const QByteArray whole = testutil::readBytes(path);
        // left(1000) returns a shorter array whole, which would then be no cut at all.
        ASSERT_GT(whole.size(), 1000);
        EXPECT_EQ(readImage(path)->convertToFormat(QImage::Format_RGB32), screen);
        // Overwrites the file just compared, so the full read has to come first.
        ASSERT_TRUE(testutil::writeBytes(path, whole.left(1000)));
        EXPECT_FALSE(readImage(path).has_value());
    }
}

// Headers whose numbers run past any file: refused, never overflowed.
TEST(ImageFile, BitmapHeadersThatClaimTooMuchAreRefused)
{
    QImage small(8, 4, QImage::Format_RGB32);
    small.fill(qRgb(9, 8, 7));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.bmp"));
    ASSERT_FALSE(writeBmp(small, path).has_value());
    const QByteArray good = testutil::readBytes(path);
    ASSERT_TRUE(readImageData(good).has_value());
    // Patches a fresh copy of the good file with v, low byte first as bitmaps store it. Offset 10
    // holds where the pixels start, 18 the width and 22 the height.
    auto with32 = [&](int at, uint32_t v) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
        return b;
    };
    // A height of 5 is the narrowest lie: rows of 8 * 3 = 24 bytes need 120, and the file has 96.
    // 0x80000000 is the lowest signed height, whose negation doesn't fit in 32 bits.
    for (const QByteArray &b : {with32(18, 100000), with32(22, 100000), with32(22, 0x80000000u),
                                with32(18, 0x7FFFFFFF), with32(10, 0xFFFFFFFF), with32(22, 5)})
        EXPECT_FALSE(readImageData(b).has_value());
    // Rows stored top down (a negative height) count the same.
    const QByteArray topDown = with32(22, uint32_t(-4));
    EXPECT_TRUE(readImageData(topDown).has_value());
    EXPECT_FALSE(readImageData(topDown.left(topDown.size() - 1)).has_value());
}

} // namespace
