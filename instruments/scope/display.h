#pragma once

// The oscilloscope screen: a 522 x 299 picture with grid, frame, texts,
// marks and up to two traces. Traces and marks are drawn with the NOT-XOR
// raster operation and a pen NOT(colour XOR background), so that drawing
// the same figure again restores the picture exactly; grid, frame and texts
// are drawn in copy mode. Erasing a trace draws again the points it was
// drawn with, so the samples may change between a drawing and its erase
// (Run takes records that the screen does not show).
//
// The display reads the instrument globals and the scope window's state; it
// owns the picture, the trace builder and the drawing flags' effects, and
// tells the window through hooks when the picture changed or a message is
// due. No widgets here.

#include "tracebuilder.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct InstrumentGlobals;
struct ScopeState;
class QPainter;

// A Windows BGR colour integer as a Qt colour value.
inline uint32_t bgrToRgb(uint32_t bgr)
{
    return 0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

// The zero level that the three calibration pairs of a channel (1 or 2)
// give for an offset DAC value; none when two DAC values are equal and there
// is nothing to fit (the caller keeps its last valid level).
std::optional<int32_t> fitZeroLevel(const InstrumentGlobals &g, int channel, int32_t dac);

class ScopeDisplay
{
public:
    static constexpr int kWidth = 522;
    static constexpr int kHeight = 299;

    struct Hooks
    {
        std::function<void()> refresh;                     // the picture changed
        std::function<void(const QString &)> zeroFitError; // degenerate CH1 calibration
        std::function<void()> redrawNote;                  // the "Add Text" note
    };

    ScopeDisplay(InstrumentGlobals &g, ScopeState &s);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    const QImage &image() const { return m_image; }
    // Whoever draws on the picture from outside changes all of it.
    QImage &image()
    {
        m_changed = m_image.rect();
        return m_image;
    }
    // The part of the picture changed since the last call: a running
    // trace's frame changes its traces' rows and columns, not the screen.
    QRect takeChanged()
    {
        const QRect r = m_changed;
        m_changed = QRect();
        return r;
    }

    // Geometry derived from the picture's size.
    int ScreenLeft = 10;
    int ScreenTop = 20;
    int ScreenRight = 510;
    int ScreenBottom = 277;
    int TextLineY = 279;

    // ---- The instrument's drawing routines ----
    void putsataanko();
    void poisto();
    void piirrot();
    void piirra(int slot);
    void Kayran_Piirto(const std::vector<QPoint> &points);
    void DoGrid();
    void TulostaTeksti(const QString &text, int x, uint32_t colour, int y);
    void tekstit();
    void tekstit_sve();
    void tekstit_pois();
    void viiva();
    void t_viiva();
    void y_viivat();
    void y1_viiva();
    void y2_viiva();

    // The colours of the "Add Text" note: the time-marker colour on the
    // screen's background, black on white in the paper look.
    uint32_t noteTextColour() const;
    uint32_t noteBrushColour() const;

    // Colour of the RMS and dBm readouts: the math colour for a sum or
    // difference trace and for an inverted CH2, else the channel's.
    uint32_t readoutColour() const;

    // ---- Markers (NOT-XOR lines: a second drawing erases them) ----
    // The four dotted scope marker lines (scope mode, markers on).
    void kursorit();
    // The two dotted level-marker lines (spectrum mode, markers on).
    void fft_kursorit();
    // The dotted frequency-marker line at the marker's entry, and its erase.
    void fft_viiva_on();
    void fft_viiva_off();
    // The pen of the voltage and level markers: CH1's while CH1 is on.
    uint32_t levelMarkerPen() const;
    // Marker lines across the trace area at x (vertical) or y
    // (horizontal), with the pen in use; dotted or solid (while dragged).
    void markerLineX(int x, bool dotted);
    void markerLineY(int y, bool dotted);

    // Pen value of the trigger source: CH1, CH2 or EXT (Math1).
    uint32_t triggerPen() const;
    // The pen value used by the XOR drawing from here on.
    void setPen(uint32_t pen) { m_pen = pen; }
    uint32_t pen() const { return m_pen; }

    // The zero level of channel 1 or 2 in pixels below ScreenTop, as the
    // zero-level mark places it; stores the fitted value in hardware mode.
    int zeroLevel(int channel);

    // The parameters the trace builder works from.
    TraceParams traceParams() const;
    TraceBuilder &builder() { return m_builder; }

    // The font every screen text uses (one fixed pixel size).
    static int textHeight();

private:
    void refresh();
    // The marker readouts are among the screen texts.
    bool timeTextShown() const;
    bool voltTextShown() const;
    bool levelTextShown() const;
    bool dotted(int dragTarget) const;
    void xorPolyline(QPainter &p, const std::vector<QPoint> &pts);
    void markLine(int x1, int y1, int x2, int y2, int width, Qt::PenStyle style = Qt::SolidLine);
    void zeroMark(int channel);
    void hLine(int x1, int x2, int y, uint32_t colour);
    void vLine(int x, int y1, int y2, uint32_t colour);
    void updateMathScale();

    InstrumentGlobals &m_g;
    ScopeState &m_s;
    QImage m_image;
    TraceBuilder m_builder;
    Hooks m_hooks;
    uint32_t m_pen = 0;
    QRect m_changed;
    // The points each trace slot is on the picture with.
    std::array<std::vector<QPoint>, 2> m_drawnPoints;
};
