#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// A short AVI clip as the animation control plays it: the frames of its
// first video stream, uncompressed (8-bit with palette, 24 or 32-bit) or
// RLE8-compressed, and the time of one frame. No sound.
struct AviClip
{
    std::vector<QImage> frames; // Format_RGB32, all of one size
    int frameMilliseconds = 100;

    QSize size() const { return frames.empty() ? QSize() : frames.front().size(); }

    // Reads a clip; nullopt (and a reason in error) for anything that is not
    // a clip we can play. Never reads outside `data`.
    static std::optional<AviClip> parse(const QByteArray &data, QString *error = nullptr);
    static std::optional<AviClip> load(const QString &path, QString *error = nullptr);
};

// Writes frames of 8-bit palette indexes as an AVI clip (RLE8 when
// `rle8`), for our own artwork script's twin in code and for tests.
// indexes: one byte per pixel, rows top to bottom; palette: up to 256 colours.
QByteArray writeAvi8(int width, int height, const std::vector<QByteArray> &indexFrames,
                     const std::vector<QRgb> &palette, int frameMilliseconds, bool rle8);

// RLE8 encoding of one frame of indexes (rows top to bottom), as a key frame.
QByteArray encodeRle8(const QByteArray &indexes, int width, int height);

} // namespace platform
