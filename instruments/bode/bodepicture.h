#pragma once

// The Bode plot picture: a 530 x 300 RGB32 image with the grid, the axis
// texts, the traces of the memo and the four frame bands that keep traces
// out of the margins while they are frozen. Colours are BGR integers.

#include "bodemath.h"
#include "scope/display.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace bode {

struct PictureColors {
    uint32_t background = 0xFFFFFF;
    uint32_t vMarker = 0xFF0000;
    uint32_t fMarker = 0xFF0000;
    uint32_t text = 0;
    uint32_t grid = 0xC0C0C0;
    uint32_t trace = 0;
    uint32_t border = 0;
};

// What the picture needs of the window's settings.
struct PlotSettings {
    int32_t range = 100000;
    int32_t span = 1000;
    bool logScale = true;
    bool startDC = false;
    int dbPerDiv = 0;
    bool phasePlot = false;
    bool multiTrace = false;
    int att = 11;                               // AttCh1
    QString rangeCaption = QStringLiteral("10kHz");  // checked "Frequency Range"
    QString startCaption = QStringLiteral("10Hz");   // checked "Frequency Start"
};

class BodePicture {
public:
    static constexpr int kWidth = 530;
    static constexpr int kHeight = 300;

    BodePicture();

    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }
    int margin() const { return kHeight / 20; }
    int plotWidth() const { return kWidth - 2 * margin(); }
    int plotHeight() const { return kHeight - 2 * margin(); }

    // The empty grid and border on the Background colour.
    void grid(const PictureColors &c, const PlotSettings &s);
    // The axis texts.
    void texts(const PictureColors &c, const PlotSettings &s);
    void border(const PictureColors &c);

    // Frame bands: freeze copies the margins aside, release puts them back.
    void freezeFrame();
    void releaseFrame();
    bool frameFrozen() const { return m_frozen; }

    // The trace pen, shared by the sweep and the replot.
    void setPen(uint32_t bgr) { m_pen = bgr; }
    void startTrace(QPoint amp, QPoint phase);
    // A solid line from the kept amplitude point and, with the phase, a
    // dotted one from the kept phase point; lines leave out their end point.
    void traceTo(QPoint amp, const QPoint *phase);
    QPoint lastAmpPoint() const { return m_lastAmp; }
    QPoint lastPhasePoint() const { return m_lastPhase; }

    // Grid, texts and every trace of the memo, frozen frame released after;
    // the border again unless a sweep runs. Returns the colour index for
    // the next trace (the number of traces with multiple traces, else 1).
    int replot(const QStringList &memo, const PictureColors &c, const PlotSettings &s,
               const std::array<uint32_t, 101> &traceColors, bool running = false);

    // The three marker lines, dotted, NOT-XOR with the marker pens: drawing
    // them again restores the picture, and the gaps leave it untouched.
    // They stay inside the border.
    void markerLines(const PictureColors &c, int freqX, int marker1Y, int marker2Y);

    // A line on the image in BGR, end point left out; dotted draws every
    // other pixel, notXor combines as NOT(pen XOR pixel). Pixels off the
    // image are skipped.
    void line(QPoint from, QPoint to, uint32_t bgr, bool dotted = false, bool notXor = false);

    // A text in the picture font at (x, y) (its top left), on the background
    // colour or, transparent, on what is there.
    void drawText(int x, int y, const QString &t, uint32_t colour, uint32_t background, bool transparent = false);
    // Another picture drawn at (0, 0) in its own size.
    void drawPicture(const QImage &picture);

    // What the window shows: the picture, with the frozen bands over its
    // margins while a sweep runs.
    QImage shown() const;

private:
    // The frozen bands over img's margins.
    void drawBands(QImage &img) const;
    void text(int x, int y, const QString &t, const PictureColors &c);

    QImage m_image;
    std::array<QImage, 4> m_bands;  // top, bottom, right, left
    bool m_frozen = false;
    uint32_t m_pen = 0;
    QPoint m_lastAmp;
    QPoint m_lastPhase;
};

// BGR integer to the image's pixel value, as the scope screen converts it.
inline uint32_t pixelOf(uint32_t bgr)
{
    return bgrToRgb(bgr);
}

} // namespace bode
