/*
 * Draws the recorder's screen into two images: a still picture with grid, texts, zero marks,
 * markers and stored traces, and a live copy of it that takes lines one by one. Traces and marker
 * lines are inverted into the picture, so a second identical drawing removes them; flags in m_s
 * record which traces stand there. DoGrid rebuilds the still picture, piirrot adds traces and
 * poisto takes them off. Since poisto redraws the same points, it must run before samples, scroll
 * or step change.
 */
#include "recorderscreen.h"

#include "recorderstore.h"

#include "common/screenfont.h"
#include "scope/display.h"
#include "scope/globals.h"

#include "runtime/textformat.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace recorder {

namespace {

QColor qcolour(uint32_t bgr)
{
    return QColor::fromRgb(bgrToRgb(bgr));
}

struct VoltScale
{
    const char *unit;
    double perDivision;
};

VoltScale voltScale(uint8_t code)
{
    switch (code) {
    case 6:
        return {"mV", 5};
    case 22:
        return {"mV", 15};
    case 14:
        return {"mV", 50};
    case 30:
        return {"V", 0.15};
    case 13:
        return {"V", 0.5};
    case 29:
        return {"V", 1.5};
    case 27:
        return {"V", 15};
    default:
        return {"V", 5};
    }
}

} // namespace

// Markers stand 32 pixels to a division: at "50ms", markers 64 pixels apart give 50 * 64 / 32 =
// 100 ms. A marker left of originX counts as standing on it, and the label is then "t: " instead
// of "dt: ".
QString timeReadout(const QString &timeCaption, int marker1, int marker2, int originX, int timeScale,
                    int recordedScale, bool absolute, int scroll, int nextLine)
{
    QString unit;
    QString number;
    const int n = int(timeCaption.size());
    if (n >= 2 && timeCaption[n - 2] == QLatin1Char('m')) {
        unit = QStringLiteral("ms");
        number = timeCaption.left(n - 2);
    } else {
        unit = timeCaption.right(1);
        number = timeCaption.left(std::max(0, n - 1));
    }
    double v = number.toDouble();
    const int x1 = std::max(marker1, originX);
    const int x2 = std::max(marker2, originX);
    double value = v * std::abs(x1 - x2) / 32.0;
    // Set after value is computed, so it touches just the absolute offset below: one second,
    // written as 1000 for captions in ms.
    if (timeScale == 500)
        v = unit == QLatin1String("ms") ? 1000 : 1;
    // A page holds 1700 samples, so scroll + nextLine - 1700 counts those before the left edge. At
    // "1s" with equal scales, nextLine 3400 and scroll 0 add 1700 * 0.01 = 17 seconds. A timeScale
    // of 0 is kept out of the division.
    if ((x1 == originX || x2 == originX) && absolute && timeScale != 0)
        value += v * recordedScale / double(timeScale) * (scroll + nextLine - 1700) * 0.01;
    const bool before = marker1 < originX || marker2 < originX;
    return (before ? QStringLiteral("t: ") : QStringLiteral("dt: ")) + rt::fixed(value, 2, 2) + unit;
}

// level is the zero line's distance below originY, and y grows downwards, so a marker above that
// line reads positive. At 5 V per division and level 128, a marker 64 pixels below originY reads 5
// * (128 - 64) / 32 = 10.
QString voltReadout(uint8_t attenuator, int y1, int y2, int originY, int level)
{
    const VoltScale s = voltScale(attenuator);
    const int a = std::max(y1, originY);
    const int b = std::max(y2, originY);
    const double dv = s.perDivision * std::abs(a - b) / 32.0;
    const double v1 = s.perDivision * (level - a + originY) / 32.0;
    const double v2 = s.perDivision * (level - b + originY) / 32.0;
    return QStringLiteral("dV: ") + rt::fixed(dv, 2, 2) + QLatin1String(s.unit) + QStringLiteral("  (") +
           rt::fixed(v1, 2, 2) + QStringLiteral(") (") + rt::fixed(v2, 2, 2) + QLatin1Char(')');
}

RecorderScreen::RecorderScreen(InstrumentGlobals &g, RecorderStore &store)
    : m_g(g)
    , m_store(store)
    , m_image(kWidth, kHeight, QImage::Format_RGB32)
    , m_live(kWidth, kHeight, QImage::Format_RGB32)
{
    m_image.fill(Qt::black);
    m_live.fill(Qt::black);
}

void RecorderScreen::refresh()
{
    if (changed)
        changed();
}

uint32_t RecorderScreen::brushColour() const
{
    return m_s.printMode ? 0xFFFFFFu : m_s.colours[ColBackground];
}

uint32_t RecorderScreen::channelPen(int channel) const
{
    return channel == 1 ? m_g.XorPens.XorPenCh1 : m_g.XorPens.XorPenCh2;
}

uint32_t RecorderScreen::voltMarkerPen() const
{
    return channelPen(m_s.ch1On ? 1 : 2);
}

// Without copy the result is NOT pen XOR picture: the same points drawn twice restore the pixels,
// and the pen shows as itself on white but inverted on black. With copy the pen overwrites, and a
// second drawing removes nothing.
void RecorderScreen::polyline(QImage &target, const std::vector<QPoint> &pts, uint32_t pen, bool copy)
{
    if (pts.empty())
        return;
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(copy ? QPainter::CompositionMode_Source : QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(qcolour(pen), 0));
    // A polyline of one point draws nothing, so a lone sample is set as a point.
    if (pts.size() == 1)
        p.drawPoint(pts.front());
    else
        p.drawPolyline(pts.data(), int(pts.size()));
}

// ---- Clearing, grid and texts ----

void RecorderScreen::putsataanko()
{
    if (!m_s.clearPending)
        return;
    // DoGrid wipes the traces but leaves their drawn flags. Left set, these would make piirrot
    // skip the traces and poisto invert ones that are no longer there.
    DoGrid();
    m_s.ch1Drawn = false;
    m_s.ch2Drawn = false;
    m_s.clearPending = false;
}

void RecorderScreen::DoGrid()
{
    m_image.fill(qcolour(brushColour()));
    uint32_t grid = m_s.printMode ? 0xC0C0C0u : m_g.XorPens.GridColor;
    if (m_s.greyGrid)
        grid = 0x808080u;
    {
        // This painter's scope ends before y_viivat, because the functions called from there open
        // their own painters on m_image, and an image takes one active painter at a time.
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(qcolour(grid), 0));
        for (int i = 0; i <= 8; ++i)
            p.drawLine(OriginX, OriginY + 32 * i, OriginX + 545, OriginY + 32 * i);
        for (int i = 0; i <= 17; ++i)
            p.drawLine(OriginX + 32 * i, OriginY, OriginX + 32 * i, OriginY + 257);
        if (!m_s.printMode)
            p.setPen(QPen(qcolour(m_s.colours[ColBrightGrid]), 0));
        const QPoint frame[] = {{OriginX - 1, OriginY - 1}, {OriginX - 1, OriginY + 257},
                                {OriginX + 545, OriginY + 257}, {OriginX + 545, OriginY - 1},
                                {OriginX - 1, OriginY - 1}};
        p.drawPolyline(frame, 5);
    }
    y_viivat();
    if (m_s.markersOn)
        kursorit();
    tekstit();
    refresh();
}

void RecorderScreen::TulostaTeksti(const QString &text, int x, int y, uint32_t colour, bool bold)
{
    if (text.isEmpty())
        return;
    QPainter p(&m_image);
    QFont f = screenFont();
    f.setBold(bold);
    p.setFont(f);
    // The opaque background covers what lies under the new characters, but the tail of a longer
    // old text would remain, hence eraseText before a changed readout.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(qcolour(brushColour()));
    p.setPen(qcolour(colour));
    p.drawText(QRect(x, y, kWidth - x, 13), Qt::AlignLeft | Qt::AlignTop, text);
}

void RecorderScreen::eraseText(const QString &text, int x, int y, bool bold)
{
    TulostaTeksti(text, x, y, brushColour(), bold);
}

void RecorderScreen::tekstit()
{
    const auto &c = m_s.colours;
    const bool white = m_s.printMode;
    const auto colour = [&](uint32_t wanted) { return white ? 0u : wanted; };
    if (m_s.ch1On)
        TulostaTeksti(m_s.ch1DivText, OriginX + 10, 3, colour(c[ColCh1]));
    if (m_s.ch2On)
        TulostaTeksti(m_s.ch2DivText, OriginX + 70, 3, colour(c[ColCh2]));
    TulostaTeksti(m_s.timeDivText, OriginX + 151, 3, colour(c[ColTimeMarker]));
    if (m_g.DemoMode)
        TulostaTeksti(QStringLiteral("DEMO"), OriginX + 240, 3, colour(c[ColBrightGrid]));
    if (m_s.rateView)
        TulostaTeksti(m_s.rateText, OriginX + 352, 3, colour(m_g.ScopeColors[ColTimeMarker]));
    if (m_s.autosaveOn)
        TulostaTeksti(QStringLiteral("AUTOSAVE ON"), OriginX + 450, 3, colour(c[ColCh1]), true);
    if (!m_s.savingText.isEmpty()) {
        TulostaTeksti(m_s.savingText, OriginX, TextRow, colour(c[ColCh1]));
    } else if (m_s.markersOn) {
        const int ch = m_s.ch1On ? ColCh1 : ColCh2;
        if (std::max(m_s.voltMarker1, m_s.voltMarker2) > OriginY)
            TulostaTeksti(m_s.voltReadoutText, OriginX, TextRow, colour(c[ch]));
    }
    if (m_s.markersOn)
        TulostaTeksti(m_s.timeReadoutText, OriginX + 190, TextRow, colour(c[ColTimeMarker]));
}

// ---- Stored traces ----

void RecorderScreen::piirra(int channel)
{
    const auto &samples = channel == 1 ? m_store.ch1 : m_store.ch2;
    std::vector<QPoint> pts;
    pts.reserve(280);
    // An unusable step falls back to 6.25, which fits a page into the grid: 1700 / 6.25 = 272
    // points, two pixels apart.
    const double step = m_s.sampleStep > 0 && std::isfinite(m_s.sampleStep) ? m_s.sampleStep : 6.25;
    double p = std::clamp(m_s.scroll, 0, 1700);
    const int shown = std::clamp(m_store.shownCount, 0, RecorderStore::Entries);
    for (int x = OriginX; int(p) < shown && x < OriginX + 545; x += 2, p += step)
        pts.emplace_back(x, OriginY + (samples[size_t(int(p))] & 0xFF));
    polyline(m_image, pts, channelPen(channel), false);
}

// The flags decide, not ch1On or ch2On: a channel switched off since is still removed, and a trace
// that is not there is not inverted in.
void RecorderScreen::poisto()
{
    if (m_s.ch1Drawn) {
        piirra(1);
        m_s.ch1Drawn = false;
    }
    if (m_s.ch2Drawn) {
        piirra(2);
        m_s.ch2Drawn = false;
    }
}

void RecorderScreen::piirrot()
{
    if (m_s.ch1On && !m_s.ch1Drawn) {
        piirra(1);
        m_s.ch1Drawn = true;
    }
    if (m_s.ch2On && !m_s.ch2Drawn) {
        piirra(2);
        m_s.ch2Drawn = true;
    }
    if (m_s.note.shown)
        note();
    refresh();
}

// Painted plainly, not inverted, so poisto does not take the note off; the fill in DoGrid does.
void RecorderScreen::note()
{
    QPainter p(&m_image);
    p.setFont(screenFont());
    p.setPen(qcolour(m_s.printMode ? 0u : m_g.ScopeColors[ColTimeMarker]));
    p.setBackground(qcolour(brushColour()));
    p.setBackgroundMode(m_s.note.transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    for (int k = 0; k < m_s.note.lines.size(); ++k) {
        const int y = m_s.note.y + 13 * k;
        if (y > kHeight)
            break;
        p.drawText(QRect(m_s.note.x, y, std::max(0, kWidth - m_s.note.x), 13), Qt::AlignLeft | Qt::AlignTop,
                   m_s.note.lines[k]);
    }
}

// ---- Zero-level marks ----

int RecorderScreen::zeroLevel(int channel)
{
    // A reference into m_s: the level found here stays for kursorivoltit to measure from.
    int &level = channel == 1 ? m_s.ch1Level : m_s.ch2Level;
    if (m_g.DemoMode) {
        // Position 0 gives 128, the middle of the 256 levels; position 10 gives 148.
        level = 2 * (channel == 1 ? m_s.positionCh1 : m_s.positionCh2) + 128;
    } else if (const auto fit = fitZeroLevel(m_g, channel, channel == 1 ? m_s.dacCh1 : m_s.dacCh2)) {
        level = *fit;
    }
    // Equal converter values leave the last valid level.
    return level;
}

// Draws a small 1 or 2 left of the grid at the channel's zero level. Outside print mode a second
// call takes the mark off, provided the level, worked out anew on each call, has not moved.
void RecorderScreen::zeroMark(int channel)
{
    const int y = OriginY + zeroLevel(channel);
    const int x = OriginX;
    std::vector<QPoint> pts;
    if (channel == 1)
        pts = {{x - 9, y - 2}, {x - 8, y - 3}, {x - 8, y + 4}};
    else
        pts = {{x - 6, y - 2}, {x - 5, y - 3}, {x - 4, y - 3}, {x - 3, y - 2}, {x - 3, y}, {x - 6, y + 3}, {x - 2, y + 3}};
    polyline(m_image, pts, channelPen(channel), m_s.printMode);
    // The live picture shows the mark as the picture does (the live lines
    // never reach left of the grid, where the marks lie).
    if (m_s.live)
        polyline(m_live, pts, channelPen(channel), m_s.printMode);
}

void RecorderScreen::y1_viiva()
{
    if (m_s.ch1On)
        zeroMark(1);
}

void RecorderScreen::y2_viiva()
{
    if (m_s.ch2On)
        zeroMark(2);
}

void RecorderScreen::y_viivat()
{
    y1_viiva();
    y2_viiva();
}

// ---- Markers ----

void RecorderScreen::markerLineX(int x, bool dotted)
{
    // Repeating the call with the same x and dotted removes the line; the transparent background
    // leaves the gaps between dots untouched.
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(QPen(qcolour(m_g.XorPens.XorPenMarker), 1, dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
    p.drawLine(x, OriginY + 1, x, kHeight - OriginY - 2);
}

void RecorderScreen::markerLineY(int y, bool dotted)
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setBackgroundMode(Qt::TransparentMode);
    // This pen depends on ch1On, so take the line off before that changes, or the second drawing
    // may not restore the pixels.
    p.setPen(QPen(qcolour(voltMarkerPen()), 1, dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
    p.drawLine(OriginX + 1, y, kWidth - OriginX - 2, y);
}

// A toggle: one call puts the markers on, the next takes them off. Move a marker only between the
// erasing and the drawing call.
void RecorderScreen::kursorit()
{
    if (!m_s.markersOn)
        return;
    markerLineY(m_s.voltMarker1, true);
    markerLineY(m_s.voltMarker2, true);
    if (m_s.timeMarker1 >= OriginX)
        markerLineX(m_s.timeMarker1, true);
    if (m_s.timeMarker2 >= OriginX)
        markerLineX(m_s.timeMarker2, true);
}

// The text is kept in m_s so that the next call can erase it and tekstit can repaint it after
// DoGrid.
void RecorderScreen::kursoriaika(const QString &timeCaption, int timeScale, int recordedScale, int nextLine)
{
    if (!m_s.markersOn)
        return;
    eraseText(m_s.timeReadoutText, OriginX + 190, TextRow);
    m_s.timeReadoutText = timeReadout(timeCaption, m_s.timeMarker1, m_s.timeMarker2, OriginX, timeScale,
                                      recordedScale, m_s.absoluteTime, m_s.scroll, nextLine);
    TulostaTeksti(m_s.timeReadoutText, OriginX + 190, TextRow,
                  m_s.printMode ? 0u : m_s.colours[ColTimeMarker]);
    refresh();
}

void RecorderScreen::kursorivoltit()
{
    // A saving text occupies the same place in the row, so the readout waits until it is gone.
    if (!m_s.markersOn || !m_s.savingText.isEmpty())
        return;
    const bool one = m_s.ch1On;
    eraseText(m_s.voltReadoutText, OriginX, TextRow);
    m_s.voltReadoutText = voltReadout(one ? m_g.AttCh1 : m_g.AttCh2, m_s.voltMarker1, m_s.voltMarker2, OriginY,
                                      one ? m_s.ch1Level : m_s.ch2Level);
    if (std::max(m_s.voltMarker1, m_s.voltMarker2) > OriginY)
        TulostaTeksti(m_s.voltReadoutText, OriginX, TextRow,
                      m_s.printMode ? 0u : m_s.colours[one ? ColCh1 : ColCh2]);
    refresh();
}

// ---- Live picture ----

void RecorderScreen::startLive()
{
    // A deep copy, so that lines drawn live do not reach m_image.
    m_live = m_image.copy();
    m_s.live = true;
    refresh();
}

void RecorderScreen::liveTexts()
{
    if (!m_s.live)
        return;
    QPainter p(&m_live);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Copies just the text rows above and below the grid; the whole picture would wipe the live
    // lines between them.
    for (const QRect &row : {QRect(0, 0, kWidth, OriginY - 2), QRect(0, TextRow, kWidth, kHeight - TextRow)})
        p.drawImage(row.topLeft(), m_image, row);
}

// Overwrites in the given colour, so drawing a segment again does not take it off.
void RecorderScreen::liveLine(const LiveSegment &s, uint32_t colour)
{
    QPainter p(&m_live);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(qcolour(colour), 0));
    p.drawLine(s.x0, s.y0, s.x1, s.y1);
}

} // namespace recorder
