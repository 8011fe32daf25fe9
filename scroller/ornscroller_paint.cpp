// Painting of the fader: the full redraw, the value redraw, the flood bar and
// centre line, the window shapes and the blend that all flood painting uses.

#include "ornscroller.h"

#include "fadermath.h"
#include "gradient.h"
#include "raster.h"
#include "repaintonce.h"
#include "runtime/numbers.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

int rounded(double v)
{
    return rt::roundTo<int>(v).value_or(v < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
}

// The parts of two bars that only one of them covers. Bars of a fader
// share their columns (a vertical fader's) or their rows (a horizontal
// one's) and overlap: then at most two bands, each with the bar (a or b)
// it belongs to; otherwise both bars whole, b's over a's.
struct BarChange
{
    QRect part;
    bool ofB = false;
};
std::vector<BarChange> barChanges(const QRect &a, const QRect &b)
{
    if (a == b)
        return {};
    const bool columns = a.left() == b.left() && a.right() == b.right();
    const bool rows = a.top() == b.top() && a.bottom() == b.bottom();
    if (a.isEmpty() || b.isEmpty() || !a.intersects(b) || (!columns && !rows))
        return {{a, false}, {b, true}};
    // Along the bar: [from, to] of each, in rows or columns.
    const int aFrom = columns ? a.top() : a.left(), aTo = columns ? a.bottom() : a.right();
    const int bFrom = columns ? b.top() : b.left(), bTo = columns ? b.bottom() : b.right();
    const auto band = [&](int from, int to) {
        return columns ? QRect(a.left(), from, a.width(), to - from + 1)
                       : QRect(from, a.top(), to - from + 1, a.height());
    };
    std::vector<BarChange> out;
    if (aFrom != bFrom)
        out.push_back({band(std::min(aFrom, bFrom), std::max(aFrom, bFrom) - 1), bFrom < aFrom});
    if (aTo != bTo)
        out.push_back({band(std::min(aTo, bTo) + 1, std::max(aTo, bTo)), bTo > aTo});
    return out;
}

// Copies the pixels of `r` from `from` into `to` (both RGB32, r inside both).
void copyPixels(QImage &to, const QImage &from, const QRect &r)
{
    const size_t bytes = size_t(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(to.scanLine(y)) + r.left(),
                    reinterpret_cast<const QRgb *>(from.constScanLine(y)) + r.left(), bytes);
}

} // namespace

// The clear: back colour and background picture, with the background
// gradient on top when it is used. Kept until a full redraw or a new size,
// so a value change copies it instead of painting it again.
void OrnScroller::clearSurface()
{
    m_drawnByWrite = false;
    m_writtenBar.valid = false;
    const QSize wanted = size();
    if (!m_baseValid || m_base.size() != wanted) {
        m_base = QImage(wanted, QImage::Format_RGB32);
        if (!m_base.isNull()) {
            m_base.fill(oscroller::oleToRgb(m_backColor));
            if (!m_backgroundPicture.isNull()) {
                QPainter p(&m_base);
                p.drawImage(0, 0, m_backgroundPicture);
            }
            if (m_gradientUse)
                oscroller::drawGradient(m_base, width(), height(), m_gradientAngle, m_gradientColor1, m_gradientColor2);
        }
        m_baseValid = true;
    }
    if (m_surface.size() != m_base.size() || m_surface.isDetached() == false)
        m_surface = QImage(m_base.size(), QImage::Format_RGB32);
    if (!m_base.isNull())
        std::memcpy(m_surface.bits(), m_base.constBits(), size_t(m_base.sizeInBytes()));
}

void OrnScroller::rebuildKnobFace()
{
    const int w = m_knob.width, h = m_knob.height;
    m_knob.face = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    m_knob.faceSize = m_knob.face.size();
    if (m_knob.face.isNull())
        return;
    m_knob.face.fill(oscroller::oleToRgb(0x8000000F));
    if (!m_knobShownPicture.isNull()) {
        QPainter p(&m_knob.face);
        p.drawImage(0, 0, m_knobShownPicture);
    }
    if (m_knobGradientUse)
        oscroller::drawGradient(m_knob.face, w, h, m_knobGradientAngle, m_knobGradientColor1, m_knobGradientColor2);
}

const QImage &OrnScroller::shapedKnobFace()
{
    if (m_knob.shapedFrom != m_knob.face.cacheKey() || m_knob.shapedBy != m_knob.region || m_knob.shaped.isNull()) {
        m_knob.shaped = QImage(m_knob.face.size(), QImage::Format_ARGB32_Premultiplied);
        if (!m_knob.shaped.isNull()) {
            m_knob.shaped.fill(Qt::transparent);
            QPainter p(&m_knob.shaped);
            p.setClipRegion(m_knob.region);
            p.drawImage(0, 0, m_knob.face);
        }
        m_knob.shapedFrom = m_knob.face.cacheKey();
        m_knob.shapedBy = m_knob.region;
    }
    return m_knob.shaped;
}

oscroller::TrackMetrics OrnScroller::trackMetrics() const
{
    oscroller::TrackMetrics m;
    m.trackSize = vertical() ? height() : width();
    m.knobLength = vertical() ? m_knob.height : m_knob.width;
    m.minMaxBorder = m_minMaxBorder;
    m.minValue = minNumber();
    m.maxValue = m_maxValue;
    return m;
}

std::optional<float> OrnScroller::KnobOffsetForValue() const
{
    return oscroller::knobOffsetForValue(trackMetrics(), m_value);
}

std::optional<qint16> OrnScroller::ValueForKnobOffset() const
{
    return oscroller::valueForKnobOffset(trackMetrics(), vertical() ? m_knob.top : m_knob.left);
}

QRegion OrnScroller::MakeScrollerRegion()
{
    m_resultRegion = oscroller::roundRectRegion(width(), height(), m_cornerRadius, m_cornerRadius);
    return m_resultRegion;
}

QRegion OrnScroller::MakeKnobRegion()
{
    // One pixel narrower than the knob, as the control has always been.
    m_resultRegion =
        oscroller::roundRectRegion(m_knob.width - 1, m_knob.height, m_knobCornerRadius, m_knobCornerRadius);
    return m_resultRegion;
}

void OrnScroller::UpdateScroller()
{
    KnobWidth();
    KnobHeight();
    m_baseValid = false;
    clearSurface();
    const QRegion shape = MakeScrollerRegion();
    if (shape != m_controlRegion) {
        m_controlRegion = shape;
        if (shape.isEmpty() || shape == QRegion(rect()))
            clearMask();
        else
            setMask(shape);
    }
    m_knob.region = MakeKnobRegion();
    const double sw = width(), sh = height();
    const auto offset = KnobOffsetForValue();
    if (vertical()) {
        m_knob.left = static_cast<float>(sw / 2 - m_knob.width / 2.0);
        if (offset)
            m_knob.top = *offset;
    } else {
        m_knob.top = static_cast<float>(sh / 2 - m_knob.height / 2.0);
        if (offset)
            m_knob.left = *offset;
    }
    rebuildKnobFace();
    DrawFloodAndCenterLine();
    refresh();
}

void OrnScroller::setValue()
{
    if (m_knob.faceSize != QSize(std::max(m_knob.width, 0), std::max(m_knob.height, 0)))
        rebuildKnobFace(); // the knob was resized by a size read since the last full redraw
    if (const auto offset = KnobOffsetForValue()) {
        if (vertical())
            m_knob.top = *offset;
        else
            m_knob.left = *offset;
    }
    placeFlood();
    // A fade moves a fader by less than a pixel on most ticks: a write that
    // leaves the picture as it is shown asks for no repaint.
    const bool unchanged = !m_surfaceStale && m_drawnByWrite && writtenPicture() == m_drawnPicture;
    if (!unchanged)
        m_surfaceStale = true;
    if (raiseScroll() && !unchanged)
        refresh();
}

OrnScroller::WrittenPicture OrnScroller::writtenPicture() const
{
    WrittenPicture w;
    w.knobX = rounded(m_knob.left);
    w.knobY = rounded(m_knob.top);
    w.flood = m_floodUse ? m_floodDest : QRect();
    if (m_floodUse) {
        const QSize source = oscroller::floodSourceSize(rounded(m_floodPicture.width), rounded(m_floodPicture.height),
                                                        m_surface.size());
        w.sourceW = source.width();
        w.sourceH = source.height();
    }
    w.face = m_knob.face.cacheKey();
    return w;
}

// The surface as a value write would have drawn it: the clear and the flood
// bar with centre line at the place the last write gave it.
void OrnScroller::drawSurfaceIfStale()
{
    if (!m_surfaceStale)
        return;
    m_surfaceStale = false;
    if (!moveWrittenBar()) {
        clearSurface();
        paintFloodAndCenterLine(true);
    }
    m_drawnPicture = writtenPicture();
    m_drawnByWrite = true;
}

bool OrnScroller::KnobMoved()
{
    const Alive alive(this);
    clearSurface();
    if (const auto value = ValueForKnobOffset())
        setValue(*value);
    if (!alive)
        return false;
    drawSurfaceIfStale(); // the drag draws its flood over what the write drew
    DrawFloodAndCenterLine();
    if (!raiseScroll())
        return false;
    refresh();
    return true;
}

void OrnScroller::DrawFloodAndCenterLine()
{
    placeFlood();
    paintFloodAndCenterLine();
    m_surfaceStale = false;
    m_drawnByWrite = false; // drawn over what is there, as a write does not
}

void OrnScroller::placeFlood()
{
    const double sw = width(), sh = height();
    const double fw = m_floodWidth, mmb = m_minMaxBorder;
    const double kl = m_knob.left, kt = m_knob.top, kh = m_knob.height;
    if (m_floodUse) {
        FloodPicture &p3 = m_floodPicture;
        p3.colour = m_floodColor;
        QRect &dest = m_floodDest;
        float left, top, w, h;
        if (vertical()) {
            left = float((sw - fw) / 2);
            top = float(kt + kh);
            w = float(fw);
            h = float((sh - mmb) - (kt + kh));
            dest = QRect(rounded((sw - fw) / 2), rounded(kt + kh), int(fw), rounded((sh - mmb) - (kt + kh)));
        } else {
            left = float(mmb);
            top = float((sh - fw) / 2);
            w = float(kl - mmb);
            h = float(fw);
            dest = QRect(int(mmb), rounded((sh - fw) / 2), rounded(kl - mmb), int(fw));
        }
        // A window refuses a negative size and keeps its old rectangle.
        if (w >= 0 && h >= 0) {
            p3.left = left;
            p3.top = top;
            p3.width = w;
            p3.height = h;
        }
    }
}

// The bar's whole length across the clear: where a bar of any length lies.
QRect OrnScroller::floodBand(const QRect &dest) const
{
    return vertical() ? QRect(dest.x(), 0, dest.width(), m_base.height())
                      : QRect(0, dest.y(), m_base.width(), dest.height());
}

bool OrnScroller::copyFloodFromFloodedBase(const QRect &dest, int alpha)
{
    if (!m_baseValid || m_base.isNull() || m_base.size() != m_surface.size() ||
        m_surface.format() != QImage::Format_RGB32 || m_base.format() != QImage::Format_RGB32)
        return false;
    // The source is one colour throughout, so every pixel of the bar is the
    // clear's pixel under it mixed with that colour, wherever the bar ends.
    const QRgb colour = m_floodSource.pixel(0, 0);
    const QRect band = floodBand(dest);
    FloodedBase &f = m_floodedBase;
    if (f.image.isNull() || f.baseKey != m_base.cacheKey() || f.colour != colour || f.alpha != alpha ||
        f.band != band) {
        f.image = m_base.copy();
        if (f.image.isNull())
            return false;
        oscroller::alphaBlend(f.image, band, m_floodSource, QRect(0, 0, 1, 1), alpha);
        f.baseKey = m_base.cacheKey();
        f.colour = colour;
        f.alpha = alpha;
        f.band = band;
    }
    const QRect bar = dest & m_surface.rect();
    if (!bar.isEmpty())
        copyPixels(m_surface, f.image, bar);
    return true;
}

bool OrnScroller::moveWrittenBar()
{
    WrittenBar &w = m_writtenBar;
    const FloodedBase &f = m_floodedBase;
    if (!w.valid || !m_floodUse || !m_baseValid || m_base.isNull() || m_base.cacheKey() != w.baseKey ||
        f.image.cacheKey() != w.floodedKey || f.baseKey != w.baseKey || m_surface.size() != m_base.size() ||
        m_surface.format() != QImage::Format_RGB32 || w.centerLine != m_centerLine ||
        w.centerLineColor != m_centerLineColor || w.minMaxBorder != m_minMaxBorder)
        return false;
    // The bar as the write places it, copied from the same flooded base:
    // the same colour, transparency and band, a source to blend from.
    const QRect &dest = m_floodDest;
    const QSize source =
        oscroller::floodSourceSize(rounded(m_floodPicture.width), rounded(m_floodPicture.height), m_surface.size());
    const auto alpha = oscroller::floodAlpha(m_floodTransparency);
    const QRect band = floodBand(dest);
    if (!alpha || *alpha != f.alpha || source.width() <= 0 || source.height() <= 0 || dest.width() <= 0 ||
        dest.height() <= 0 || oscroller::oleToRgb(m_floodPicture.colour) != f.colour || band != f.band)
        return false;
    const QRect bar = dest & m_surface.rect();
    // Where the bar grew it takes the flooded base, where it shrank the clear.
    for (const BarChange &c : barChanges(w.bar, bar))
        copyPixels(m_surface, c.ofB ? f.image : m_base, c.part & m_surface.rect());
    w.bar = bar;
    drawCenterLine();
    return true;
}

void OrnScroller::drawCenterLine()
{
    if (!m_centerLine)
        return;
    const double sw = width(), sh = height();
    const QRgb colour = oscroller::oleToRgb(m_centerLineColor);
    if (vertical()) {
        const int x = rounded(sw / 2);
        oscroller::drawLine(m_surface, x, 0, x, rounded(sh), colour);
    } else {
        const int y = rounded(sh / 2);
        oscroller::drawLine(m_surface, m_minMaxBorder, y, rounded(sw - double(m_minMaxBorder) - 2), y, colour);
    }
}

void OrnScroller::paintFloodAndCenterLine(bool overBase)
{
    m_writtenBar.valid = false;
    if (m_floodUse) {
        const FloodPicture &p3 = m_floodPicture;
        const QRect &dest = m_floodDest;
        const QSize source = oscroller::floodSourceSize(rounded(p3.width), rounded(p3.height), m_surface.size());
        const int srcW = source.width(), srcH = source.height();
        const auto alpha = oscroller::floodAlpha(m_floodTransparency);
        if (alpha && srcW > 0 && srcH > 0) {
            const QRgb colour = oscroller::oleToRgb(p3.colour);
            if (m_floodSource.width() < srcW || m_floodSource.height() < srcH || m_floodSource.pixel(0, 0) != colour) {
                // The size of the surface at once, which no flood exceeds: a
                // bar that grows through a fade would otherwise need a new
                // one on every frame.
                m_floodSource = QImage(std::max({srcW, m_floodSource.width(), m_surface.width()}),
                                       std::max({srcH, m_floodSource.height(), m_surface.height()}),
                                       QImage::Format_RGB32);
                m_floodSource.fill(colour);
            }
            // A bar of no size draws nothing, as the blend refuses it.
            if (overBase && dest.width() > 0 && dest.height() > 0 && copyFloodFromFloodedBase(dest, *alpha)) {
                WrittenBar &w = m_writtenBar;
                w.valid = true;
                w.baseKey = m_base.cacheKey();
                w.floodedKey = m_floodedBase.image.cacheKey();
                w.bar = dest & m_surface.rect();
                w.centerLine = m_centerLine;
                w.centerLineColor = m_centerLineColor;
                w.minMaxBorder = m_minMaxBorder;
            } else {
                AlphaBlend(m_surface, dest.x(), dest.y(), dest.width(), dest.height(), m_floodSource, 0, 0, srcW,
                           srcH, *alpha);
            }
        }
    }
    drawCenterLine();
}

int OrnScroller::AlphaBlend(QImage &dest, int xDest, int yDest, int destWidth, int destHeight, const QImage &src,
                            int xSrc, int ySrc, int srcWidth, int srcHeight, int alphaSource)
{
    oscroller::alphaBlend(dest, QRect(xDest, yDest, destWidth, destHeight), src, QRect(xSrc, ySrc, srcWidth, srcHeight),
                          alphaSource);
    return 0;
}

int OrnScroller::drawgradient(QImage &image, int lwidth, int lheight, double mfangle, quint32 mlcolor1,
                              quint32 mlcolor2)
{
    return oscroller::drawGradient(image, lwidth, lheight, mfangle, mlcolor1, mlcolor2);
}

QImage OrnScroller::renderImage() const
{
    const_cast<OrnScroller *>(this)->drawSurfaceIfStale();
    QImage out(m_surface.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setClipRegion(m_controlRegion.isEmpty() ? QRegion(out.rect()) : m_controlRegion);
    p.drawImage(0, 0, m_surface);
    const QPoint at(rounded(m_knob.left), rounded(m_knob.top));
    p.setClipRegion(m_knob.region.translated(at) & (m_controlRegion.isEmpty() ? QRegion(out.rect()) : m_controlRegion));
    p.drawImage(at, m_knob.face);
    return out;
}

// A fade writes each fader more often than the window is drawn: one update
// asked for is enough until it is painted.
void OrnScroller::refresh()
{
    oscroller::repaintOnce(*this, m_paintPending);
}

void OrnScroller::paintEvent(QPaintEvent *)
{
    m_paintPending = false;
    drawSurfaceIfStale();
    // Qt clips the painting to the region being repainted.
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
    const QPoint at(rounded(m_knob.left), rounded(m_knob.top));
    p.drawImage(at, shapedKnobFace());
}
