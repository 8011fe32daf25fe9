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
        // The gobo pictures of the fixture library are opaque black with
        // white openings, as the overlay needs.
        return fixturepictures::effectPicture(n, size).convertToFormat(QImage::Format_RGB32);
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
