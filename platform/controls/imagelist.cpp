/*
 * Keeps pictures, hands them out by number and lays one over another with a colour key. Each
 * change takes a fresh number from one counter shared by the lists, so equal revisions mean equal
 * content. A copied list starts with the revision of its source.
 */
#include "imagelist.h"

#include <QPainter>

#include <atomic>

namespace platform {

namespace {

uint64_t nextRevision()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

ImageList::ImageList()
    : m_revision(nextRevision())
{}

void ImageList::add(const QImage &picture)
{
    m_pictures.push_back(picture);
    m_revision = nextRevision();
}

void ImageList::clear()
{
    m_pictures.clear();
    m_revision = nextRevision();
}

void ImageList::setMaskColor(const QColor &colour)
{
    m_maskColor = colour;
    m_revision = nextRevision();
}

QImage ImageList::picture(int n) const
{
    if (n < 1 || n > count())
        return {};
    return m_pictures[static_cast<size_t>(n - 1)];
}

QImage ImageList::overlay(int under, int over) const
{
    const QImage a = picture(under);
    const QImage b = picture(over);
    if (a.isNull() || b.isNull())
        return {};
    QImage result = a.convertToFormat(QImage::Format_ARGB32);
    const QImage top = b.convertToFormat(QImage::Format_ARGB32);
    // Only red, green and blue are compared: with the default black mask, a black pixel of any
    // alpha lets the lower picture show.
    const QRgb mask = m_maskColor.rgb() & 0xFFFFFFu;
    // Both pictures start at the top left, and the result keeps the lower one's size.
    const int w = std::min(result.width(), top.width());
    const int h = std::min(result.height(), top.height());
    for (int y = 0; y < h; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *src = reinterpret_cast<const QRgb *>(top.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((src[x] & 0xFFFFFFu) != mask)
                dst[x] = src[x];
        }
    }
    return result;
}

} // namespace platform
