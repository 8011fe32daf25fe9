#pragma once

// Pictures of the instruments' screens as files: Windows bitmaps written
// whole (a failed save keeps the old file), and any picture Qt reads.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Writes img as a 24-bit BMP through a temporary file renamed over path.
// Returns the error text, or nothing when the file was written.
std::optional<QString> writeBmp(const QImage &img, const QString &path);

// The picture in path, or nothing when it cannot be read whole: a missing
// or special file, one larger than any picture Qt would decode, or bytes
// that readImageData refuses.
std::optional<QImage> readImage(const QString &path);

// The picture the bytes hold, or nothing when the decoder fails or the
// bytes end before the picture does (Qt's BMP, JPEG, GIF and XBM decoders,
// and now and then its PNG decoder, fill in what a cut file lacks and
// report success).
std::optional<QImage> readImageData(const QByteArray &bytes);
