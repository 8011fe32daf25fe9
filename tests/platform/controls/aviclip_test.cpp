#include "controls/aviclip.h"

#include <gtest/gtest.h>

#include <QFile>

using platform::AviClip;

namespace {

const std::vector<QRgb> kPalette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                    qRgb(200, 200, 200)};

// Frames of indexes with a little pattern that changes from frame to frame.
std::vector<QByteArray> pattern(int w, int h, int frames)
{
    std::vector<QByteArray> out;
    for (int f = 0; f < frames; ++f) {
        QByteArray px(w * h, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[y * w + x] = static_cast<char>((x / 2 + y + f) % 5);
        out.push_back(px);
    }
    return out;
}

void expectFramesMatch(const AviClip &clip, const std::vector<QByteArray> &frames, int w, int h)
{
    ASSERT_EQ(clip.frames.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        ASSERT_EQ(clip.frames[f].size(), QSize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(clip.frames[f].pixel(x, y) & 0xFFFFFF,
                          kPalette[static_cast<uint8_t>(frames[f][y * w + x])] & 0xFFFFFF)
                    << "frame " << f << " at " << x << "," << y;
    }
}

// The clip with one more RLE8 frame (any bytes) at the end of its movi list.
QByteArray withFrameAdded(QByteArray file, const QByteArray &body)
{
    const int moviAt = file.indexOf("movi");
    const int idxAt = file.indexOf("idx1");
    QByteArray chunk("00dc", 4);
    const quint32 size = static_cast<quint32>(body.size());
    chunk.append(reinterpret_cast<const char *>(&size), 4);
    chunk += body;
    if (body.size() & 1)
        chunk.append('\0');
    file.insert(idxAt, chunk);
    auto bump = [&](int at, qsizetype by) {
        quint32 v;
        memcpy(&v, file.constData() + at, 4);
        v += static_cast<quint32>(by);
        memcpy(file.data() + at, &v, 4);
    };
    bump(4, chunk.size());          // RIFF size
    bump(moviAt - 4, chunk.size()); // movi LIST size
    return file;
}

} // namespace

TEST(AviClip, ReadsUncompressedAndRle8ClipsPixelForPixel)
{
    for (bool rle : {false, true}) {
        // An odd width exercises the padding of uncompressed rows.
        const auto frames = pattern(13, 7, 4);
        const QByteArray file = platform::writeAvi8(13, 7, frames, kPalette, 80, rle);
        QString error;
        const auto clip = AviClip::parse(file, &error);
        ASSERT_TRUE(clip) << error.toStdString();
        EXPECT_EQ(clip->frameMilliseconds, 80);
        expectFramesMatch(*clip, frames, 13, 7);
    }
}

TEST(AviClip, Rle8DeltaAndAbsoluteRunsDrawOnThePreviousFrame)
{
    const int w = 6, h = 2;
    QByteArray key(w * h, '\x01');
    const QByteArray first = platform::writeAvi8(w, h, {key}, kPalette, 100, true);
    // A delta frame: skip 2 right on the bottom row, then an absolute run of
    // 3 pixels (2, 3, 4; padded to a word), then end of bitmap.
    const QByteArray delta("\x00\x02\x02\x00\x00\x03\x02\x03\x04\x00\x00\x01", 12);
    const QByteArray file = withFrameAdded(first, delta);
    const auto clip = AviClip::parse(file);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 2u);
    const QImage &second = clip->frames[1];
    // Bottom row (y = 1 in the image): 1 1 2 3 4 1; the top row stays.
    const std::vector<QRgb> want = {kPalette[1], kPalette[1], kPalette[2], kPalette[3], kPalette[4], kPalette[1]};
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(second.pixel(x, 1) & 0xFFFFFF, want[static_cast<size_t>(x)] & 0xFFFFFF) << x;
        EXPECT_EQ(second.pixel(x, 0) & 0xFFFFFF, kPalette[1] & 0xFFFFFF) << x;
    }
}

TEST(AviClip, Rle8MovesFarPastTheRowEndDrawNothing)
{
    const int w = 4, h = 2;
    const QByteArray first = platform::writeAvi8(w, h, {QByteArray(w * h, '\x01')}, kPalette, 100, true);
    // Enough moves of 255 to the right to carry a column count past the
    // largest int, then one pixel and the end of the bitmap.
    QByteArray delta = QByteArray("\x00\x02\xFF\x00", 4).repeated(8421505);
    delta += QByteArray("\x01\x02\x00\x01", 4);
    const auto clip = AviClip::parse(withFrameAdded(first, delta));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 2u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(clip->frames[1].pixel(x, y) & 0xFFFFFF, kPalette[1] & 0xFFFFFF) << x << "," << y;
}

TEST(AviClip, FrameTimeStaysWithinItsBounds)
{
    // Written as microseconds; the last is close to the 32-bit limit.
    const struct
    {
        int written, played;
    } cases[] = {{80, 80}, {5, 10}, {20000, 10000}, {4294967, 10000}};
    for (const auto &c : cases) {
        const auto clip = AviClip::parse(platform::writeAvi8(2, 2, pattern(2, 2, 1), kPalette, c.written, false));
        ASSERT_TRUE(clip) << c.written;
        EXPECT_EQ(clip->frameMilliseconds, c.played) << c.written;
    }
}

TEST(AviClip, RefusesWhatIsNotAPlayableClip)
{
    QString error;
    EXPECT_FALSE(AviClip::parse(QByteArray(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AviClip::parse(QByteArray("RIFF\x04\x00\x00\x00WAVE", 12)));
    EXPECT_FALSE(AviClip::load(QStringLiteral("/nonexistent/loading.avi")));
    // No frames at all.
    EXPECT_FALSE(AviClip::parse(platform::writeAvi8(4, 4, {}, kPalette, 100, false)));
}

TEST(AviClip, DamagedClipsNeverCrashOrReadPastTheEnd)
{
    const QByteArray good = platform::writeAvi8(9, 5, pattern(9, 5, 3), kPalette, 50, true);
    for (qsizetype cut = 0; cut < good.size(); ++cut)
        (void)AviClip::parse(good.left(cut));
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (char flip : {'\xFF', '\x80', '\x01'}) {
            QByteArray bad = good;
            bad[at] = static_cast<char>(bad[at] ^ flip);
            const auto clip = AviClip::parse(bad);
            if (clip) { // whatever is accepted is consistent
                ASSERT_FALSE(clip->frames.empty());
                for (const QImage &f : clip->frames)
                    ASSERT_EQ(f.size(), clip->frames.front().size());
            }
        }
    }
}

TEST(AviClip, TheShippedSplashClipPlays)
{
    const auto clip = AviClip::load(QStringLiteral(ASSETS_DIR "/loading.avi"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->size(), QSize(316, 55));
    EXPECT_EQ(clip->frames.size(), 16u);
    EXPECT_EQ(clip->frameMilliseconds, 80);
    // The light moves: the frames are not all the same.
    EXPECT_NE(clip->frames[2], clip->frames[8]);
}
