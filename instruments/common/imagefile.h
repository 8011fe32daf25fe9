#pragma once

// Pictures of the instruments' screens as files: Windows bitmaps written
// whole (a failed save keeps the old file), and any picture Qt reads.

#include <QImage>
#include <QString>

#include <optional>

// Writes img as a 24-bit BMP through a temporary file renamed over path.
// Returns the error text, or nothing when the file was written.
std::optional<QString> writeBmp(const QImage &img, const QString &path);

// The picture in path, or nothing when it cannot be read.
std::optional<QImage> readImage(const QString &path);
