#include "imagefile.h"

#include "runtime/textfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cstdint>
#include <limits>

std::optional<QString> writeBmp(const QImage &img, const QString &path)
{
    if (img.isNull())
        return QStringLiteral("There is no picture to save.");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes 24 bits a pixel for any picture without a colour table.
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(img.convertToFormat(QImage::Format_RGB888)))
        return writer.errorString();
    QString error;
    if (!rt::writeFileAtomic(path, bytes, &error))
        return error;
    return std::nullopt;
}

namespace {

// Qt decodes no picture of more than 256 MiB; its file is never larger.
constexpr qint64 kMaxPictureFile = qint64(256) * 1024 * 1024;

uint8_t byteAt(const QByteArray &b, qsizetype at)
{
    return static_cast<uint8_t>(b[at]);
}

uint32_t le16(const QByteArray &b, qsizetype at)
{
    return byteAt(b, at) | uint32_t(byteAt(b, at + 1)) << 8;
}

uint32_t le32(const QByteArray &b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Every byte the header says the pixels take is there. What the header does
// not pin down is left to the decoder.
bool bmpWhole(const QByteArray &b)
{
    if (b.size() < 18)
        return false;
    const int64_t offBits = le32(b, 10);
    const uint32_t headerSize = le32(b, 14);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0, sizeImage = 0;
    if (headerSize == 12) {
        if (b.size() < 26)
            return false;
        width = static_cast<int16_t>(le16(b, 18));
        height = static_cast<int16_t>(le16(b, 20));
        bits = le16(b, 24);
    } else {
        if (b.size() < 38)
            return false;
        width = static_cast<int32_t>(le32(b, 18));
        height = static_cast<int32_t>(le32(b, 22));
        bits = le16(b, 28);
        compression = le32(b, 30);
        sizeImage = le32(b, 34);
    }
    int64_t need = 0;
    switch (compression) {
    case 0: // plain rows
    case 3: // bit fields
    case 6: { // bit fields with alpha
        if (width <= 0 || bits == 0)
            return true;
        const int64_t stride = (width * bits + 31) / 32 * 4;
        const int64_t rows = height < 0 ? -height : height;
        if (rows > (std::numeric_limits<int64_t>::max() - offBits) / stride)
            return false;
        need = offBits + stride * rows;
        break;
    }
    case 1: // run lengths of 8 and 4 bits: only their total is known
    case 2:
        need = offBits + sizeImage;
        break;
    default:
        return true;
    }
    return b.size() >= need;
}

// The marker segments up to the end-of-image marker, as the decoder walks them.
bool jpegWhole(const QByteArray &b)
{
    const qsizetype n = b.size();
    qsizetype pos = 2; // past the start-of-image marker
    while (pos < n) {
        if (byteAt(b, pos) != 0xFF) { // stray bytes: the decoder skips them
            ++pos;
            continue;
        }
        while (pos < n && byteAt(b, pos) == 0xFF) // fill bytes
            ++pos;
        if (pos >= n)
            return false;
        const uint8_t marker = byteAt(b, pos++);
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (pos + 2 > n)
            return false;
        const uint32_t length = byteAt(b, pos) << 8 | byteAt(b, pos + 1);
        if (length < 2)
            return true; // damaged: the decoder says what it makes of it
        pos += length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker other than a stuffed
        // zero or a restart.
        for (; pos + 1 < n; ++pos) {
            const uint8_t next = byteAt(b, pos + 1);
            if (byteAt(b, pos) == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
        }
    }
    return false;
}

uint32_t be32(const QByteArray &b, qsizetype at)
{
    return uint32_t(byteAt(b, at)) << 24 | uint32_t(byteAt(b, at + 1)) << 16 | uint32_t(byteAt(b, at + 2)) << 8 |
           byteAt(b, at + 3);
}

// The chunks up to and with the closing one: libpng refuses a file that
// lacks part of it only now and then.
bool pngWhole(const QByteArray &b)
{
    const qsizetype n = b.size();
    qsizetype pos = 8; // past the signature
    while (pos + 12 <= n) {
        const uint32_t length = be32(b, pos);
        if (length > 0x7FFFFFFFu)
            return true; // damaged: the decoder's call
        if (b.mid(pos + 4, 4) == "IEND")
            return true;
        pos += 12 + qsizetype(length);
    }
    return false;
}

// Up to the end of the first image's data blocks, which is what Qt shows.
bool gifWhole(const QByteArray &b)
{
    const qsizetype n = b.size();
    if (n < 13)
        return false;
    auto colourTable = [](uint8_t flags) -> qsizetype { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; };
    qsizetype pos = 13 + colourTable(byteAt(b, 10));
    auto skipBlocks = [&] {
        while (pos < n) {
            const uint8_t size = byteAt(b, pos++);
            if (size == 0)
                return true;
            pos += size;
        }
        return false;
    };
    while (pos < n) {
        const uint8_t kind = byteAt(b, pos);
        if (kind == 0x21) { // extension: label, then data blocks
            pos += 2;
            if (!skipBlocks())
                return false;
        } else if (kind == 0x2C) { // image: descriptor, colours, code size, data blocks
            if (pos + 10 > n)
                return false;
            pos += 10 + colourTable(byteAt(b, pos + 9)) + 1;
            return skipBlocks();
        } else {
            return true; // the trailer or damage: the decoder's call
        }
    }
    return false;
}

// The list of pixel bytes is closed.
bool xbmWhole(const QByteArray &b)
{
    const qsizetype open = b.indexOf('{');
    return open < 0 || b.indexOf('}', open) >= 0;
}

bool whole(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "bmp")
        return bmpWhole(bytes);
    if (format == "jpeg" || format == "jpg")
        return jpegWhole(bytes);
    if (format == "png")
        return pngWhole(bytes);
    if (format == "gif")
        return gifWhole(bytes);
    if (format == "xbm")
        return xbmWhole(bytes);
    return true; // the other decoders fail on a cut file themselves
}

} // namespace

std::optional<QImage> readImageData(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    QImage img = reader.read();
    if (img.isNull() || !whole(bytes, format))
        return std::nullopt;
    return img;
}

std::optional<QImage> readImage(const QString &path)
{
    // Only a plain file: a device or a pipe may never end.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFile)
        return std::nullopt;
    // What the file holds now; a file cut meanwhile reads as cut.
    const QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return readImageData(bytes);
}
