#include "preview/previewimages.h"

#include "preview/previewframe.h"

#include "controls/imagelist.h"
#include "library/fixturepictures.h"

#include <QPainter>

namespace previewimages {

QImage picture(int n)
{
    constexpr int size = previewframe::PictureSize;
    if (n < 1 || n > PictureCount)
        return {};
    if (n >= 24) {
        // The gobo pictures of the fixture library are black with white
        // openings. Their smoothed edges are made pure black or white: only
        // pure white lets the colour through, so grey edges would show as a
        // grey fringe around every opening.
        QImage gobo = fixturepictures::effectPicture(n, size).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < gobo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(gobo.scanLine(y));
            for (int x = 0; x < gobo.width(); ++x)
                line[x] = qGray(line[x]) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        return gobo;
    }
    QImage img(size, size, QImage::Format_RGB32);
    if (n <= 14) {
        img.fill(fixturepictures::effectColor(n));
        return img;
    }
    const auto [left, right] = fixturepictures::halfColors(n);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, size / 2, size), left);
    p.fillRect(QRect(size / 2, 0, size - size / 2, size), right);
    return img;
}

void fill(platform::ImageList &list)
{
    list.clear();
    for (int n = 1; n <= PictureCount; ++n)
        list.add(picture(n));
    list.setMaskColor(QColor(255, 255, 255));
}

} // namespace previewimages
