#include "common/imagefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture()
{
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
    const QByteArray head = f.read(30);
    EXPECT_EQ(head.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<uint8_t>(head[28]), 24); // bits a pixel

    const auto back = readImage(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->convertToFormat(QImage::Format_RGB32), picture());
}

TEST(ImageFile, AFailedWriteNamesTheErrorAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.bmp");
    ASSERT_FALSE(writeBmp(picture(), path).has_value());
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
    f.write("BM this is not a bitmap");
    f.close();
    EXPECT_FALSE(readImage(f.fileName()).has_value());
}

} // namespace
