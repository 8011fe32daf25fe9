#include "imagefile.h"

#include "runtime/textfile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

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

std::optional<QImage> readImage(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull())
        return std::nullopt;
    return img;
}
