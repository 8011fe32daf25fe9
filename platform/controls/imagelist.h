#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

namespace platform {

// A numbered list of pictures (numbered from 1) with a mask colour, the
// colour that counts as transparent when one picture is laid over another.
class ImageList
{
public:
    ImageList();

    void add(const QImage &picture);
    void clear();
    int count() const { return static_cast<int>(m_pictures.size()); }

    // Picture n (1-based); a null image when n is outside the list.
    QImage picture(int n) const;

    QColor maskColor() const { return m_maskColor; }
    void setMaskColor(const QColor &colour);

    // Picture `over` laid on picture `under`, the mask colour of `over`
    // letting `under` show through; null when either is missing.
    QImage overlay(int under, int over) const;

    // Changes with every change of the pictures or the mask colour, and
    // differs between lists: what is made from a list can be kept under it.
    uint64_t revision() const { return m_revision; }

private:
    uint64_t m_revision;
    std::vector<QImage> m_pictures;
    QColor m_maskColor = Qt::black;
};

} // namespace platform
