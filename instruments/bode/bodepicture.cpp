/*
 * Draws the Bode plot into one 530 x 300 image, whose 15 pixel margins leave a plot area of 500 x
 * 270. A full redraw is replot(): grid and texts first, then freezeFrame() copies the margins
 * aside, the traces are drawn, and releaseFrame() puts the margins back over whatever ran into
 * them. A sweep uses the same pieces step by step, with startTrace() and traceTo() sharing the
 * kept last points and the pen.
 */
#include "bodepicture.h"

#include "bodepoint.h"
#include "common/screenfont.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

namespace bode {

BodePicture::BodePicture()
    : m_image(kWidth, kHeight, QImage::Format_RGB32)
{
    m_image.fill(pixelOf(0xFFFFFF));
}

// Integer Bresenham walk that stops on reaching the end point, before drawing it, so a line of
// zero length draws nothing. From (0,0) to (4,2), err starts at 2 and the pixels are (0,0), (1,1),
// (2,1) and (3,2).
void BodePicture::line(QPoint from, QPoint to, uint32_t bgr, bool dotted, bool notXor)
{
    const uint32_t px = pixelOf(bgr);
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    for (int n = 0; x != to.x() || y != to.y(); ++n) {
        // n also counts steps off the image, so the dots depend on the start point and direction
        // alone, and repeating a call hits the same pixels.
        if ((!dotted || n % 2 == 0) && x >= 0 && y >= 0 && x < kWidth && y < kHeight) {
            uint32_t &dst = reinterpret_cast<uint32_t *>(m_image.scanLine(y))[x];
            // Applied twice this gives the old pixel back, since NOT(p XOR NOT(p XOR d)) is d.
            dst = notXor ? (0xFF000000u | (~(px ^ dst) & 0xFFFFFFu)) : px;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void BodePicture::grid(const PictureColors &c, const PlotSettings &s)
{
    m_image.fill(pixelOf(c.background));
    const int m = margin(), w = plotWidth(), h = plotHeight();
    for (int y : horizontalGridLines(h))
        line({m, m + y}, {m + w, m + y}, c.grid);
    for (int x : verticalGridLines(w, s.span, s.logScale))
        line({m + x, m}, {m + x, m + h}, c.grid);
    // Drawn last because the outermost grid lines fall on the border's own pixels.
    border(c);
}

// The sides are chained corner to corner: the corner one line leaves out is the start of the next.
void BodePicture::border(const PictureColors &c)
{
    const int m = margin(), w = plotWidth(), h = plotHeight();
    line({m, m}, {m + w, m}, c.border);
    line({m + w, m}, {m + w, m + h}, c.border);
    line({m + w, m + h}, {m, m + h}, c.border);
    line({m, m + h}, {m, m}, c.border);
}

void BodePicture::text(int x, int y, const QString &t, const PictureColors &c)
{
    drawText(x, y, t, c.text, c.background);
}

void BodePicture::drawText(int x, int y, const QString &t, uint32_t colour, uint32_t background, bool transparent)
{
    QPainter p(&m_image);
    p.setFont(screenFont());
    const QFontMetrics fm(p.font());
    const QRect r(x, y, fm.horizontalAdvance(t), fm.height());
    if (!transparent)
        p.fillRect(r, QColor::fromRgb(pixelOf(background)));
    p.setPen(QColor::fromRgb(pixelOf(colour)));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, t);
}

void BodePicture::drawPicture(const QImage &picture)
{
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture.convertToFormat(QImage::Format_RGB32));
}

void BodePicture::drawBands(QImage &img) const
{
    const int m = margin();
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, m_bands[0]);
    p.drawImage(0, kHeight - m, m_bands[1]);
    p.drawImage(kWidth - m, m, m_bands[2]);
    p.drawImage(0, m, m_bands[3]);
}

QImage BodePicture::shown() const
{
    if (!m_frozen)
        return m_image;
    // The copy shares its pixels until drawBands() paints on it, so m_image keeps what the traces
    // drew in the margins.
    QImage img = m_image;
    drawBands(img);
    return img;
}

void BodePicture::texts(const PictureColors &c, const PlotSettings &s)
{
    const int m = margin();
    const QFontMetrics fm(screenFont());
    if (s.phasePlot) {
        const QString t = QStringLiteral("Phase: +/-180deg  36deg/div");
        text(kWidth - m - fm.horizontalAdvance(t), 1, t, c);
    }
    const QString stop = QStringLiteral("Stop: ") + s.rangeCaption;
    text(kWidth - m - fm.horizontalAdvance(stop), kHeight - m + 2, stop, c);
    if (s.startDC && !s.logScale)
        text(15, kHeight - 13, QStringLiteral("Start: 0Hz"), c);
    else
        text(m, kHeight - m + 2, QStringLiteral("Start: ") + s.startCaption, c);
    text(m, 1, scaleText(rangeRow(s.att), s.dbPerDiv), c);
}

// Call it after grid() and texts(), as the captions lie in the margins and must be in the copies.
// The top and bottom bands include the corners; the side bands hold the 270 rows between them.
void BodePicture::freezeFrame()
{
    const int m = margin();
    m_bands[0] = m_image.copy(0, 0, kWidth, m);
    m_bands[1] = m_image.copy(0, kHeight - m, kWidth, m);
    m_bands[2] = m_image.copy(kWidth - m, m, m, kHeight - 2 * m);
    m_bands[3] = m_image.copy(0, m, m, kHeight - 2 * m);
    m_frozen = true;
}

void BodePicture::releaseFrame()
{
    if (!m_frozen)
        return;
    drawBands(m_image);
    m_frozen = false;
}

void BodePicture::markerLines(const PictureColors &c, int freqX, int marker1Y, int marker2Y)
{
    const int m = margin();
    const int left = m, top = m, right = kWidth - m, bottom = kHeight - m;
    // Chosen so that NOT-XOR on a background pixel yields the marker colour: marker 0xFF0000 on
    // 0xFFFFFF gives pen 0xFF0000, and NOT(pen XOR 0xFFFFFF) is 0xFF0000.
    const auto pen = [&](uint32_t marker) { return ~(marker ^ c.background) & 0xFFFFFFu; };
    line({left + 1, marker1Y}, {right, marker1Y}, pen(c.vMarker), true, true);
    line({left + 1, marker2Y}, {right, marker2Y}, pen(c.vMarker), true, true);
    line({freqX, top + 1}, {freqX, bottom}, pen(c.fMarker), true, true);
}

void BodePicture::startTrace(QPoint amp, QPoint phase)
{
    m_lastAmp = amp;
    m_lastPhase = phase;
}

// The end point one segment leaves out is drawn as the start of the next, so a trace's last point
// stays undrawn.
void BodePicture::traceTo(QPoint amp, const QPoint *phase)
{
    line(m_lastAmp, amp, m_pen);
    m_lastAmp = amp;
    if (phase) {
        line(m_lastPhase, *phase, m_pen, true);
        m_lastPhase = *phase;
    }
}

int BodePicture::replot(const QStringList &memo, const PictureColors &c, const PlotSettings &s,
                        const std::array<uint32_t, 101> &traceColors, bool running)
{
    grid(c, s);
    texts(c, s);
    freezeFrame();
    const int m = margin(), w = plotWidth(), h = plotHeight();
    const RangeRow &range = rangeRow(s.att);
    const auto traces = storedTraces(memo, s.multiTrace, s.range, s.span);
    int k = 0;
    for (const StoredTrace &trace : traces) {
        if (s.multiTrace) {
            setPen(traceColors[static_cast<size_t>(k)]);
            // Colours run from 0 to 100 and then start again at 0; three traces use 0, 1 and 2 and
            // return 3.
            k = k >= 100 ? 0 : k + 1;
        } else {
            setPen(c.trace);
            k = 1;
        }
        bool first = true;
        for (const StoredPoint &pt : trace) {
            if (!replotDraws(pt.f, w, s.span, s.logScale))
                continue;
            const int x = m + xOffset(pt.f, w, s.span, s.logScale);
            const double v = valueOfDbv(pt.dbv, range.milli);
            const QPoint amp(x, m + levelY(v, range.fs, s.dbPerDiv, h));
            const QPoint phase(x, m + phaseY(pt.phase, h));
            if (first) {
                startTrace(amp, phase);
                first = false;
            } else {
                traceTo(amp, s.phasePlot ? &phase : nullptr);
            }
        }
    }
    releaseFrame();
    // The bands hold the right and bottom border, but not the top and left ones, which a trace may
    // have crossed.
    if (!running)
        border(c);
    return k;
}

} // namespace bode
