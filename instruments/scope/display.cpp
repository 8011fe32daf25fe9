/*
 * Draws the oscilloscope's screen into an image. Traces, markers and zero marks are normally drawn
 * by XOR, so drawing the same thing a second time removes it, and flags in the scope state record
 * what is on the image. poisto() takes the traces off and piirrot() puts them on; DoGrid() wipes
 * the image and rebuilds the rest, without the traces. Most drawing routines take their colour
 * from m_pen, which has to be set just before. m_changed collects the area touched.
 */
#include "display.h"

#include "channels.h"
#include "common/screenfont.h"
#include "globals.h"
#include "markers.h"
#include "scopestate.h"
#include "xorlines.h"

#include "runtime/numbers.h"

#include <QFont>
#include <QPainter>

#include <cmath>

ScopeDisplay::ScopeDisplay(InstrumentGlobals &g, ScopeState &s)
    : m_g(g)
    , m_s(s)
    , m_image(kWidth, kHeight, QImage::Format_RGB32)
    , m_changed(m_image.rect())
{
    // A new QImage has undefined pixels until it is filled.
    m_image.fill(bgrToRgb(0));
    const int w = m_image.width();
    const int h = m_image.height();
    // Centres the trace area in the image. With even sizes ScreenRight comes to ScreenLeft + 500
    // and ScreenBottom to ScreenTop + 256: at a width of 600 they are 49 and 549.
    ScreenLeft = w / 2 - 251;
    ScreenTop = h / 2 - 129;
    ScreenRight = w - ScreenLeft - 2;
    ScreenBottom = h - ScreenTop - 2;
    TextLineY = h - 20;
}

int ScopeDisplay::textHeight()
{
    return 12;
}

void ScopeDisplay::refresh()
{
    if (m_hooks.refresh)
        m_hooks.refresh();
}

uint32_t ScopeDisplay::triggerPen() const
{
    // 0 is channel 2 and 1 the external input, which borrows the Math 1 pen; other values count as
    // channel 1.
    switch (m_g.TrigSource) {
    case 0:
        return m_g.XorPens.XorPenCh2;
    case 1:
        return m_g.XorPens.XorPenMath1;
    default:
        return m_g.XorPens.XorPenCh1;
    }
}

void ScopeDisplay::hLine(int x1, int x2, int y, uint32_t colour)
{
    // The row is checked first because scanLine() needs a valid one. Both ends are inclusive and
    // are clipped to the image. The pixels are overwritten, not XORed, so a second call does not
    // erase the line.
    if (y < 0 || y >= m_image.height())
        return;
    const QRgb c = bgrToRgb(colour);
    m_changed |= QRect(QPoint(x1, y), QPoint(x2, y)) & m_image.rect();
    auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
    for (int x = std::max(0, x1); x <= std::min(x2, m_image.width() - 1); ++x)
        line[x] = c;
}

void ScopeDisplay::vLine(int x, int y1, int y2, uint32_t colour)
{
    if (x < 0 || x >= m_image.width())
        return;
    const QRgb c = bgrToRgb(colour);
    m_changed |= QRect(QPoint(x, y1), QPoint(x, y2)) & m_image.rect();
    for (int y = std::max(0, y1); y <= std::min(y2, m_image.height() - 1); ++y)
        reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = c;
}

void ScopeDisplay::putsataanko()
{
    if (m_g.ScopeClearPending) {
        // Has to come before DoGrid(), because fft_viiva_on() skips a marker that is flagged as
        // drawn and the wiped image would stay without it.
        m_s.FftMarkerDrawn = false;
        DoGrid();
        // The wipe has removed the traces, so the next piirrot() must build and draw them anew.
        m_s.Ch1Drawn = false;
        m_s.Ch2Drawn = false;
        m_g.ScopeClearPending = false;
        refresh();
    }
}

// Erases by drawing again, so it has to run before the start, zoom or pens change. Otherwise the
// second drawing misses the first and leaves remains. With Persist or PaperColors the traces are
// copied instead of XORed, so they stay on the image.
void ScopeDisplay::poisto()
{
    if (!m_g.SpectrumMode && m_s.TrigMarkDrawn) {
        viiva();
        m_s.TrigMarkDrawn = false;
    }
    if (m_s.Ch1Drawn) {
        piirra(1);
        // Cleared only after the call, because piirra() reads the flag to choose the stored
        // points.
        m_s.Ch1Drawn = false;
    }
    if (m_s.Ch2Drawn) {
        piirra(2);
        m_s.Ch2Drawn = false;
    }
}

// Draws only what is not flagged as drawn, since a second XOR would remove it. Calling it twice in
// a row is therefore harmless to the traces.
void ScopeDisplay::piirrot()
{
    if (m_g.Ch1On && !m_s.Ch1Drawn) {
        piirra(1);
        m_s.Ch1Drawn = true;
    }
    // Channel 2 gets its own trace only in the plain and inverted modes.
    if (m_g.Ch2On && (m_s.Math.MathPlain || m_s.Math.MathInvert) && !m_s.Ch2Drawn) {
        piirra(2);
        m_s.Ch2Drawn = true;
    }
    if (!m_g.SpectrumMode && !m_s.TrigMarkDrawn) {
        viiva();
        m_s.TrigMarkDrawn = true;
    }
    if (m_s.NoteShown && m_hooks.redrawNote) {
        m_hooks.redrawNote();
        // The hook does not tell what area it painted, so the whole image counts as changed.
        m_changed = m_image.rect();
    }
    refresh();
}

void ScopeDisplay::updateMathScale()
{
    const int i1 = voltsDivIndexByCode(m_g.AttCh1);
    const int i2 = voltsDivIndexByCode(m_g.AttCh2);
    // An unknown attenuator code keeps the scale of the last known one.
    if (i1 >= 0)
        m_s.MathMvDivCh1 = kVoltsDivRows[i1].mvPerDiv;
    if (i2 >= 0)
        m_s.MathMvDivCh2 = kVoltsDivRows[i2].mvPerDiv;
    const double lo = std::min(m_s.MathMvDivCh1, m_s.MathMvDivCh2);
    const double hi = std::max(m_s.MathMvDivCh1, m_s.MathMvDivCh2);
    // The smaller range over the larger, so never above 1: 50 mV and 500 mV give 0.1. The test
    // avoids a division by zero.
    m_s.MathRatio = hi > 0 ? lo / hi : 1.0;
}

TraceParams ScopeDisplay::traceParams() const
{
    // Copies the settings that shape a trace. A setting missing here does not reach the builder.
    TraceParams p;
    p.TraceStart = m_g.TraceStart;
    p.DrawZoom = m_s.DrawZoom;
    p.HorizScale = m_g.HorizScale;
    p.DotJoin = m_g.DotJoin;
    p.InterpMode = m_s.InterpMode;
    p.LinearInterp = m_s.LinearInterp;
    p.spectrum = m_g.SpectrumMode;
    p.TraceLength = m_s.TraceLength;
    p.FftStep = m_s.FftStep;
    p.math = m_s.Math;
    p.MathMvDivCh1 = m_s.MathMvDivCh1;
    p.MathMvDivCh2 = m_s.MathMvDivCh2;
    p.MathRatio = m_s.MathRatio;
    p.screenLeft = ScreenLeft;
    p.screenTop = ScreenTop;
    return p;
}

void ScopeDisplay::piirra(int slot)
{
    m_pen = slot == 1 ? m_g.XorPens.XorPenCh1 : m_g.XorPens.XorPenCh2;
    if (!m_g.SpectrumMode && m_s.Math.mathTrace()) {
        // This changes the shared state, not just this drawing: interpolation stays off until
        // something sets it again.
        m_s.InterpMode = 0;
        // Erasing keeps the scale of the drawing it erases.
        if (!m_s.Ch1Drawn)
            updateMathScale();
    }
    // Erasing draws the points the trace was drawn with: Run takes records
    // that the screen does not show, so the samples may be newer by then.
    std::vector<QPoint> &points = m_drawnPoints[slot == 1 ? 0 : 1];
    // The caller's flag decides between drawing and erasing: not yet drawn builds new points,
    // already drawn reuses the stored ones. Callers change the flag after the call.
    if (!(slot == 1 ? m_s.Ch1Drawn : m_s.Ch2Drawn))
        points = m_builder.build(m_g.Samples, traceParams(), slot);
    Kayran_Piirto(points);
}

void ScopeDisplay::xorPolyline(QPainter &p, const std::vector<QPoint> &pts)
{
    // A single point makes no line and needs its own call.
    if (pts.size() == 1)
        p.drawPoint(pts.front());
    else if (!pts.empty())
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
}

void ScopeDisplay::Kayran_Piirto(const std::vector<QPoint> &points)
{
    // Works on a copy, so the stored points stay as they were built.
    std::vector<QPoint> pts = points;
    for (QPoint &pt : pts) {
        // Points at the top and bottom limits move onto the frame rows, which are repainted at the
        // end. A trace that runs along a limit is thus hidden under the frame.
        if (pt.y() == ScreenTop + 255)
            pt.setY(ScreenTop + 257);
        if (pt.y() == ScreenTop)
            pt.setY(ScreenTop - 1);
    }
    const bool copy = m_s.Persist || m_s.PaperColors;
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    // Copying shows the pen as it is, without the XOR with the background, so with Persist the pen
    // is converted by xorPen first.
    const uint32_t colour = m_s.Persist ? InstrumentGlobals::xorPen(m_pen, bg) : m_pen;
    if (m_g.DotJoin || m_g.SpectrumMode) {
        // The joined trace is the screen's costliest drawing: our own line
        // drawer, the same pixels as QPainter's.
        m_changed |= xorlines::drawPolyline(m_image, pts.data(), static_cast<int>(pts.size()), bgrToRgb(colour),
                                            copy ? xorlines::Mode::Copy : xorlines::Mode::NotXor);
    } else {
        const QRgb c = bgrToRgb(colour) & 0xFFFFFFu;
        for (const QPoint &pt : pts) {
            if (!m_image.rect().contains(pt))
                continue;
            m_changed |= QRect(pt, QSize(1, 1));
            QRgb &px = reinterpret_cast<QRgb *>(m_image.scanLine(pt.y()))[pt.x()];
            // The NOT-XOR undoes itself: pen 00FF00 on black gives FF00FF, and the same pen on
            // FF00FF gives black again. The alpha byte is kept out of it and set to opaque.
            px = copy ? (0xFF000000u | c) : (0xFF000000u | (~(c ^ px) & 0xFFFFFFu));
        }
    }
    const uint32_t frame = m_s.PaperColors ? 0xC0C0C0u : m_g.XorPens.BrightGridColor;
    // Restores the frame where the shifted points have crossed it.
    hLine(ScreenLeft, ScreenLeft + 500, ScreenTop + 257, frame);
    hLine(ScreenLeft, ScreenLeft + 500, ScreenTop - 1, frame);
}

void ScopeDisplay::DoGrid()
{
    const uint32_t bg = m_s.PaperColors ? 0xFFFFFFu : m_g.ScopeColors[ColBackground];
    // Wipes everything, so what follows is drawn on a clean ground and no XOR item can meet its
    // own earlier copy.
    m_image.fill(bgrToRgb(bg));
    m_changed = m_image.rect();
    uint32_t grid = m_g.XorPens.GridColor;
    if (m_s.PaperColors)
        grid = m_s.PaperGreyGrid ? 0x808080u : 0xC0C0C0u;
    const int L = ScreenLeft;
    const int T = ScreenTop;
    // Ten tick offsets across two divisions of 32 rows, about 6.4 apart; repeated four times they
    // cover the 256 rows.
    static constexpr int kTicks[10] = {0, 6, 13, 19, 26, 32, 39, 45, 52, 58};
    const bool xy = m_s.Math.MathXY && !m_s.Math.MathPlain;
    if (!xy) {
        // Eight divisions of 32 rows and ten of 50 columns, with small ticks every 10 pixels on
        // the centre line.
        for (int k = 0; k <= 8; ++k)
            hLine(L, L + 500, T + 32 * k, grid);
        for (int k = 0; k <= 10; ++k)
            vLine(L + 50 * k, T, T + 256, grid);
        for (int k = 0; k < 50; ++k)
            vLine(L + 10 * k, T + 126, T + 130, grid);
    } else {
        // XY mode uses a square of 256 by 256 pixels around the same centre: 250 - 128 = 122 and
        // 250 + 128 = 378.
        for (int k = 0; k <= 8; ++k)
            hLine(L + 122, L + 378, T + 32 * k, grid);
        for (int k = 0; k <= 8; ++k)
            vLine(L + 122 + 32 * k, T, T + 256, grid);
        for (int j = 0; j < 4; ++j)
            for (int d : kTicks)
                vLine(L + 122 + 64 * j + d, T + 126, T + 130, grid);
        vLine(L + 121, T - 1, T + 257, grid);
        vLine(L + 379, T - 1, T + 257, grid);
    }
    for (int j = 0; j < 4; ++j)
        for (int d : kTicks)
            hLine(L + 248, L + 252, T + 64 * j + d, grid);
    const uint32_t frame = m_s.PaperColors ? grid : m_g.XorPens.BrightGridColor;
    hLine(L - 1, L + 501, T - 1, frame);
    hLine(L - 1, L + 501, T + 257, frame);
    vLine(L - 1, T - 1, T + 257, frame);
    vLine(L + 501, T - 1, T + 257, frame);

    // t_viiva() does not choose a pen itself, so it is set here.
    m_pen = triggerPen();
    if (m_s.TriggerOn)
        t_viiva();
    y_viivat();
    if (m_g.SpectrumMode) {
        fft_viiva_on();
        fft_kursorit();
    } else {
        viiva();
        // Without this flag the next piirrot() would draw the mark a second time and so remove it.
        m_s.TrigMarkDrawn = true;
        kursorit();
    }
    if (m_s.PaperColors)
        tekstit_sve();
    else
        tekstit();
}

void ScopeDisplay::TulostaTeksti(const QString &text, int x, uint32_t colour, int y)
{
    // An empty text paints nothing, so whatever stands in its place stays.
    if (text.isEmpty())
        return;
    m_changed = m_image.rect();
    QPainter p(&m_image);
    p.setFont(screenFont());
    // The opaque background covers what was under the letters, so a new text replaces an old one
    // instead of mixing with it.
    p.setBackgroundMode(Qt::OpaqueMode);
    const uint32_t brush = noteBrushColour();
    p.setBackground(QColor::fromRgb(bgrToRgb(brush)));
    p.setPen(QColor::fromRgb(bgrToRgb(colour)));
    p.drawText(QRect(x, y, kWidth - x, textHeight()), Qt::AlignLeft | Qt::AlignTop, slotText(text));
}

uint32_t ScopeDisplay::noteTextColour() const
{
    return m_s.PaperColors ? 0u : m_g.ScopeColors[ColTimeMarker];
}

uint32_t ScopeDisplay::noteBrushColour() const
{
    return m_s.PaperColors ? 0xFFFFFFu : m_g.ScopeColors[ColBackground];
}

uint32_t ScopeDisplay::readoutColour() const
{
    const auto &c = m_g.ScopeColors;
    const MathMode &math = m_s.Math;
    // Channel 1 goes first while it is on, in the Math 1 colour for a sum or difference. Channel
    // 2's colour is used only with channel 1 off.
    if (m_g.Ch1On)
        return !math.MathPlain && (math.MathSum || math.MathDiff) ? c[ColMath1] : c[ColCh1];
    return math.invertShown() ? c[ColMath2] : c[ColCh2];
}

// The text places here are repeated in tekstit_sve() and tekstit_pois(), so moving a text means
// changing it in all three.
void ScopeDisplay::tekstit()
{
    const auto &c = m_g.ScopeColors;
    const int L = ScreenLeft;
    if (m_g.SpectrumMode) {
        if (m_g.Ch1On)
            TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, c[ColCh1], 3);
        else
            TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, c[ColCh2], 3);
        TulostaTeksti(m_s.SpanText, L + 452, c[ColTimeMarker], 3);
        const bool level = levelTextShown();
        // fft_viiva_on() sets FftMarkerX to 0 when the marker is off the screen. The text then
        // appears only if a level line is in view.
        if (m_s.FftMarkersOn && (m_s.FftMarkerX >= ScreenLeft || level))
            TulostaTeksti(m_s.FftMarkerText, L + 125, c[ColTimeMarker], TextLineY);
        if (level)
            TulostaTeksti(m_s.FftLevelText, L, m_g.Ch1On ? c[ColCh1] : c[ColCh2], TextLineY);
        return;
    }
    TulostaTeksti(m_s.TimeDivText, L + 452, c[ColTimeMarker], 3);
    if (m_g.RateOn)
        TulostaTeksti(m_s.ShownRateText, L + 352, c[ColTimeMarker], 3);
    if (m_g.Ch1On)
        TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, c[ColCh1], 3);
    const uint32_t rmsColour = readoutColour();
    if (m_g.RmsOn)
        TulostaTeksti(m_s.RmsText, L + 370, rmsColour, TextLineY);
    if (m_g.DbmOn)
        TulostaTeksti(m_s.DbmText, L + 455, rmsColour, TextLineY);
    if (m_g.Ch2On)
        TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, m_s.Math.invertShown() ? c[ColMath2] : c[ColCh2], 3);
    if (timeTextShown()) {
        TulostaTeksti(m_s.TimeMarkerText1, L + 185, c[ColTimeMarker], TextLineY);
        TulostaTeksti(m_s.TimeMarkerText2, L + 265, c[ColTimeMarker], TextLineY);
    }
    if (voltTextShown())
        TulostaTeksti(m_s.VoltMarkerText, L, voltMarkerTextColour(m_g, m_s), TextLineY);
}

bool ScopeDisplay::timeTextShown() const
{
    // One marker inside the screen is enough to show both texts.
    return m_s.DsoMarkersOn && (m_s.TimeMarker1X >= ScreenLeft || m_s.TimeMarker2X >= ScreenLeft);
}

bool ScopeDisplay::voltTextShown() const
{
    return m_s.DsoMarkersOn && (m_s.VoltMarker1Y >= ScreenTop || m_s.VoltMarker2Y >= ScreenTop);
}

bool ScopeDisplay::levelTextShown() const
{
    return m_s.FftMarkersOn && (m_s.FftLevel1Y >= ScreenTop || m_s.FftLevel2Y >= ScreenTop);
}

// The same texts at the same places as tekstit(), in black for paper colours.
void ScopeDisplay::tekstit_sve()
{
    const int L = ScreenLeft;
    if (m_g.SpectrumMode) {
        if (m_g.Ch1On)
            TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, 0, 3);
        else
            TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, 0, 3);
        TulostaTeksti(m_s.SpanText, L + 452, 0, 3);
        const bool level = levelTextShown();
        if (m_s.FftMarkersOn && (m_s.FftMarkerX >= ScreenLeft || level))
            TulostaTeksti(m_s.FftMarkerText, L + 125, 0, TextLineY);
        if (level)
            TulostaTeksti(m_s.FftLevelText, L, 0, TextLineY);
        return;
    }
    TulostaTeksti(m_s.TimeDivText, L + 452, 0, 3);
    if (m_g.RateOn)
        TulostaTeksti(m_s.ShownRateText, L + 352, 0, 3);
    if (m_g.Ch1On)
        TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, 0, 3);
    if (m_g.RmsOn)
        TulostaTeksti(m_s.RmsText, L + 370, 0, TextLineY);
    if (m_g.DbmOn)
        TulostaTeksti(m_s.DbmText, L + 455, 0, TextLineY);
    if (m_g.Ch2On)
        TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, 0, 3);
    if (timeTextShown()) {
        TulostaTeksti(m_s.TimeMarkerText1, L + 185, 0, TextLineY);
        TulostaTeksti(m_s.TimeMarkerText2, L + 265, 0, TextLineY);
    }
    if (voltTextShown())
        TulostaTeksti(m_s.VoltMarkerText, L, 0, TextLineY);
}

// Overprints the texts in the background colour, whether or not they are switched on. It goes by
// the present mode and strings, so it belongs before a change of either.
void ScopeDisplay::tekstit_pois()
{
    const uint32_t bg = m_g.ScopeColors[ColBackground];
    const int L = ScreenLeft;
    if (!m_g.SpectrumMode) {
        TulostaTeksti(m_s.TimeDivText, L + 452, bg, 3);
        TulostaTeksti(m_s.ShownRateText, L + 352, bg, 3);
        TulostaTeksti(m_s.RmsText, L + 370, bg, TextLineY);
        TulostaTeksti(m_s.DbmText, L + 455, bg, TextLineY);
        TulostaTeksti(m_s.TimeMarkerText1, L + 185, bg, TextLineY);
        TulostaTeksti(m_s.TimeMarkerText2, L + 265, bg, TextLineY);
        TulostaTeksti(m_s.VoltMarkerText, L, bg, TextLineY);
    } else {
        TulostaTeksti(m_s.SpanText, L + 452, bg, 3);
        TulostaTeksti(m_s.FftLevelText, L, bg, TextLineY);
        TulostaTeksti(m_s.FftMarkerText, L + 125, bg, TextLineY);
    }
    TulostaTeksti(m_s.VoltsDivTextCh1, L + 10, bg, 3);
    TulostaTeksti(m_s.VoltsDivTextCh2, L + 70, bg, 3);
}

void ScopeDisplay::markLine(int x1, int y1, int x2, int y2, int width, Qt::PenStyle style)
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // On paper colours the line is copied, so a second call does not take it away; otherwise it
    // does.
    p.setCompositionMode(m_s.PaperColors ? QPainter::CompositionMode_Source
                                         : QPainter::RasterOp_NotSourceXorDestination);
    // A dotted line's gaps are not painted (transparent background), so
    // they leave the picture as it is.
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(QPen(QColor::fromRgb(bgrToRgb(m_pen)), width, style, Qt::FlatCap));
    p.drawLine(x1, y1, x2, y2);
    // The ends may come in either order. The rectangle grows by the pen width to cover thick
    // lines.
    m_changed |= QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                     .adjusted(-width, -width, width, width)
                 & m_image.rect();
}

// ---- Markers ----

uint32_t ScopeDisplay::levelMarkerPen() const
{
    return m_g.Ch1On ? m_g.XorPens.XorPenCh1 : m_g.XorPens.XorPenCh2;
}

void ScopeDisplay::markerLineX(int x, bool dotted)
{
    markLine(x, ScreenTop + 1, x, ScreenBottom, 1, dotted ? Qt::DotLine : Qt::SolidLine);
}

void ScopeDisplay::markerLineY(int y, bool dotted)
{
    markLine(ScreenLeft + 1, y, ScreenRight, y, 1, dotted ? Qt::DotLine : Qt::SolidLine);
}

// Targets 1 and 2 are the time markers, 3 and 4 the horizontal lines of either mode. Dotted and
// solid lines cover different pixels, so a marker has to be erased in the same drag state it was
// drawn in.
bool ScopeDisplay::dotted(int target) const
{
    // The marker held by the mouse is drawn solid, also after a clear.
    return !(m_s.MarkerDragging && m_s.DragTarget == target);
}

void ScopeDisplay::kursorit()
{
    // No flag records these lines: each call toggles them, and the caller has to keep the calls in
    // pairs.
    if (m_g.SpectrumMode || !m_s.DsoMarkersOn)
        return;
    m_pen = levelMarkerPen();
    markerLineY(m_s.VoltMarker1Y, dotted(3));
    markerLineY(m_s.VoltMarker2Y, dotted(4));
    m_pen = m_g.XorPens.XorPenMarker;
    markerLineX(m_s.TimeMarker1X, dotted(1));
    markerLineX(m_s.TimeMarker2X, dotted(2));
}

void ScopeDisplay::fft_kursorit()
{
    if (!m_g.SpectrumMode || !m_s.FftMarkersOn)
        return;
    m_pen = levelMarkerPen();
    markerLineY(m_s.FftLevel1Y, dotted(3));
    markerLineY(m_s.FftLevel2Y, dotted(4));
}

void ScopeDisplay::fft_viiva_on()
{
    if (!m_s.FftMarkersOn || !m_g.SpectrumMode || m_s.FftMarkerDrawn)
        return;
    int x = ScreenLeft - 2;
    int64_t entry = m_g.TraceStart;
    // Finds the column of the first shown entry at or after the marker, two pixels per step. With
    // start 0, step 4 and marker 10, the loop runs four times and ends at ScreenLeft + 6, where
    // entry 12 stands. The wide type keeps the sum from overflowing.
    const int64_t end = static_cast<int64_t>(m_s.FftMarkerPos) + m_s.FftStep;
    while (entry < end && x < ScreenLeft + 502) {
        x += 2;
        entry += m_s.FftStep;
    }
    // A marker before the first entry leaves x at ScreenLeft - 2, and one past the right edge
    // stops at ScreenLeft + 502; both fail this test.
    if (x >= ScreenLeft && x <= ScreenLeft + 500) {
        m_s.FftMarkerX = x;
        m_pen = m_g.XorPens.XorPenMarker;
        markerLineX(x, true);
        m_s.FftMarkerDrawn = true;
    } else {
        m_s.FftMarkerX = 0;
    }
}

void ScopeDisplay::fft_viiva_off()
{
    if (m_s.FftMarkersOn && m_s.FftMarkerDrawn && m_g.SpectrumMode && m_s.FftMarkerX >= ScreenLeft) {
        m_pen = m_g.XorPens.XorPenMarker;
        // Uses the stored column instead of finding it again, so the erasure hits the line even if
        // the trace start or marker entry has changed since.
        markerLineX(m_s.FftMarkerX, true);
    }
    // Cleared in any case, so that the next fft_viiva_on() can draw.
    m_s.FftMarkerDrawn = false;
}

// Marks where sample 1024 falls on the screen. With TraceStart 924, two pixels per point and a
// zoom of 1, 100 steps give an offset of 200. Nothing is drawn if the sample lies at or before the
// left edge or beyond the right one.
void ScopeDisplay::viiva()
{
    int offset = 0;
    double pos = m_g.TraceStart;
    int index = m_g.TraceStart;
    const int dx = m_g.HorizScale[1];
    // The walk needs both steps to move forward. Written as a negation, the test also rejects a
    // zoom that is not a number.
    if (dx <= 0 || !(m_s.DrawZoom > 0))
        return;
    while (index < 1024 && offset < 501) {
        offset += dx;
        pos += m_s.DrawZoom;
        // The cap keeps a huge zoom inside the range of int.
        index = static_cast<int>(rt::roundHalfEven(std::min(pos, 1e6)));
    }
    if (offset > 0 && offset < 501) {
        m_pen = triggerPen();
        markLine(ScreenLeft + offset, ScreenTop + 256, ScreenLeft + offset, ScreenTop + 250, 2);
    }
}

void ScopeDisplay::t_viiva()
{
    // Shown only when the channels are drawn as such, plain or inverted; a combined trace has no
    // single source level.
    if (!m_s.Math.MathPlain && !m_s.Math.MathInvert)
        return;
    // The level is calibrated in raw counts, the complement of the samples:
    // the instrument (and the demo) triggers where the source's samples
    // cross 255 - TrigLevel, drawn at row ScreenTop + TrigLevel. The mark
    // stands just below that row; on a CH2 trace drawn inverted, mirrored.
    int y1 = ScreenTop + m_g.TrigLevel + 1;
    // A TrigLevel of 100 gives rows 101 and 102 below ScreenTop, or 156 and 157 when mirrored.
    int y2 = ScreenTop + m_g.TrigLevel + 2;
    if (m_g.TrigSource == 0 && m_s.Math.invertShown()) {
        y1 = ScreenTop + 256 - m_g.TrigLevel;
        y2 = ScreenTop + 257 - m_g.TrigLevel;
    }
    markLine(ScreenLeft, y1, ScreenLeft + 4, y1, 1);
    markLine(ScreenLeft, y2, ScreenLeft + 4, y2, 1);
}

// Fits a line through three calibration points and reads it at dac. Slope and offset are the means
// over the three pairs and the three points. Readings 10, 60 and 110 at positions 0, 100 and 200
// give slope 2 and offset -20, so dac 50 yields 80.
std::optional<int32_t> fitZeroLevel(const InstrumentGlobals &g, int channel, int32_t dac)
{
    const auto at = [&](int point, bool ad) { return double(g.CalPositions[size_t(calPosIndex(channel, point, ad))]); };
    const double pos1 = at(1, false), ad1 = at(1, true);
    const double pos0 = at(0, false), ad0 = at(0, true);
    const double pos2 = at(2, false), ad2 = at(2, true);
    // Two equal readings would divide by zero in a slope.
    if (ad1 == ad2 || ad0 == ad2 || ad0 == ad1)
        return std::nullopt;
    const double slope = ((pos2 - pos1) / (ad2 - ad1) + (pos2 - pos0) / (ad2 - ad0) + (pos0 - pos1) / (ad0 - ad1)) / 3;
    const double offset = ((pos1 - slope * ad1) + (pos0 - slope * ad0) + (pos2 - slope * ad2)) / 3;
    return rt::roundTo<int32_t>(slope * dac + offset);
}

int ScopeDisplay::zeroLevel(int channel)
{
    const bool one = channel == 1;
    if (m_g.DemoMode) {
        // Twice the position around the centre row 128: position 10 gives 148.
        const int z = 2 * (one ? m_g.PositionCh1 : m_g.PositionCh2) + 128;
        (one ? m_g.ZeroCh1 : m_g.ZeroCh2) = z;
        if (!one && m_s.Math.invertShown())
            return 255 - z;
        return z;
    }
    // A reference into the globals, so the last good fit survives a failed one and is returned in
    // its place.
    int32_t &fitted = one ? m_g.FittedZeroCh1 : m_g.FittedZeroCh2;
    const std::optional<int32_t> fit = fitZeroLevel(m_g, channel, one ? m_g.OffsetDacCh1 : m_g.OffsetDacCh2);
    if (!fit) {
        // Nothing to fit: the last valid zero stays. The warning is given
        // once for a calibration set, not at every repaint.
        if (one) {
            const std::array<int32_t, 6> set{m_g.calPos(1, 0), m_g.calAd(1, 0),  m_g.calPos(1, 1),
                                             m_g.calAd(1, 1),  m_g.calPos(1, 2), m_g.calAd(1, 2)};
            // Compares the whole calibration set, so a changed set that fails too is reported
            // again. Only channel 1 reports.
            if (m_s.ZeroFitWarnedFor != set) {
                m_s.ZeroFitWarnedFor = set;
                if (m_hooks.zeroFitError)
                    m_hooks.zeroFitError(QStringLiteral("LPT port communication error. Calibration failed."));
            }
        }
    } else {
        // After a good fit, the same bad set would be reported again.
        if (one)
            m_s.ZeroFitWarnedFor.reset();
        fitted = *fit;
        if (!one && m_s.Math.invertShown())
            fitted = 255 - fitted;
    }
    (one ? m_g.ZeroCh1 : m_g.ZeroCh2) = fitted;
    return fitted;
}

void ScopeDisplay::zeroMark(int channel)
{
    if (m_g.SpectrumMode)
        return;
    if ((channel == 1 && !m_g.Ch1On) || (channel == 2 && !m_g.Ch2On))
        return;
    // The clamp bounds an extreme fit, so the small additions below cannot overflow.
    const int y0 = ScreenTop + std::clamp(zeroLevel(channel), -1000, 1000);
    const int L = ScreenLeft;
    m_pen = channel == 1 ? m_g.XorPens.XorPenCh1 : m_g.XorPens.XorPenCh2;
    std::vector<QPoint> pts;
    // The points trace a small 1 or 2 to the left of the frame.
    if (channel == 1)
        pts = {{L - 9, y0 - 2}, {L - 8, y0 - 3}, {L - 8, y0 + 4}};
    else
        pts = {{L - 6, y0 - 2}, {L - 5, y0 - 3}, {L - 4, y0 - 3}, {L - 3, y0 - 2},
               {L - 3, y0},     {L - 6, y0 + 3}, {L - 2, y0 + 3}};
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The mark is toggled by XOR at a level worked out anew on each call. To erase it, call before
    // the position, calibration or inversion changes.
    p.setCompositionMode(m_s.PaperColors ? QPainter::CompositionMode_Source
                                         : QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(QColor::fromRgb(bgrToRgb(m_pen)), 0));
    xorPolyline(p, pts);
    m_changed = m_image.rect();
}

void ScopeDisplay::y_viivat()
{
    zeroMark(1);
    zeroMark(2);
    refresh();
}

void ScopeDisplay::y1_viiva()
{
    // Leaves the refresh to the caller, unlike y_viivat().
    zeroMark(1);
}

void ScopeDisplay::y2_viiva()
{
    zeroMark(2);
}
