#pragma once

// The recorder's screen: a 567 x 299 picture with grid, frame, texts,
// zero-level marks, markers and the stored traces of both channels, and the
// live picture that shows a recording in progress. Stored traces, marks and
// markers are drawn with the scope's NOT-XOR pens, so drawing a figure again
// removes it; texts are removed by drawing them in the background colour.
// The screen reads the instrument globals (pens, grid colours, attenuators,
// calibration) and the sample store; it knows no widgets. The window calls
// these routines in the instrument's order and shows image() or live().

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct InstrumentGlobals;
class RecorderStore;
class QPainter;

namespace recorder {

// The time-marker readout: "dt: 16.00s", or "t: ..." when a marker lies left
// of the grid. absolute: "&Markers  dV && t" is the item in use; nextLine:
// RecNextLine (1700 unless a data page is shown).
QString timeReadout(const QString &timeCaption, int marker1, int marker2, int originX, int timeScale,
                    int recordedScale, bool absolute, int scroll, int nextLine);
// The volt-marker readout of a channel with this attenuator code and zero
// level: "dV: 5.00V  (..) (..)".
QString voltReadout(uint8_t attenuator, int y1, int y2, int originY, int level);

class RecorderScreen
{
public:
    static constexpr int kWidth = 567;
    static constexpr int kHeight = 299;

    // Geometry from the picture's size.
    static constexpr int OriginX = kWidth / 2 - 273;  // 10
    static constexpr int OriginY = kHeight / 2 - 129; // 20
    static constexpr int TextRow = kHeight - 20;      // 279

    struct Note
    {
        bool shown = false; // RecNoteShown
        uint16_t x = 0, y = 0; // RecNoteX, RecNoteY
        bool transparent = false;
        QStringList lines; // the Add Text window's memo
    };

    // Display state the window's handlers read and write.
    struct State
    {
        std::array<uint32_t, 8> colours{0, 0x00FFFF, 0x00FF00, 0xFFFFFF, 0xFF00FF, 0x800000, 0xFF0000, 0xFFFF00};
        bool clearPending = true; // RecClearPending
        bool ch1On = true, ch2On = true;
        bool ch1Drawn = false, ch2Drawn = false;
        int scroll = 0;             // RecScroll
        double sampleStep = 6.25;   // RecSampleStep
        bool live = false;          // RecLive
        bool printMode = false;     // RecPrintMode
        bool greyGrid = false;      // RecGreyGrid
        bool rateView = false;      // RecRateView
        bool markersOn = false;     // RecMarkersOn
        bool absoluteTime = false;  // "&Markers  dV && t" in use
        int timeMarker1 = OriginX + 16, timeMarker2 = OriginX + 528;
        int voltMarker1 = OriginY + 16, voltMarker2 = OriginY + 240;
        int ch1Level = 127, ch2Level = 127; // RecCh1Level, RecCh2Level
        int dacCh1 = 128, dacCh2 = 128;     // offs + PosOffs of the channel
        int positionCh1 = 0, positionCh2 = 0;
        // Texts as shown (erased by drawing them again in the background).
        QString ch1DivText = QStringLiteral("5V"), ch2DivText = QStringLiteral("5V");
        QString timeDivText = QStringLiteral("1s"); // the time/div label
        QString rateText;                             // shown at +352
        QString timeReadoutText;
        QString voltReadoutText = QStringLiteral("0.0V");
        bool autosaveOn = false;   // "AUTOSAVE ON"
        QString savingText;        // "SAVING DATA TO FILE: ..." while it records
        Note note;
    };

    RecorderScreen(InstrumentGlobals &g, RecorderStore &store);

    State &state() { return m_s; }
    const State &state() const { return m_s; }
    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }
    const QImage &live() const { return m_live; }

    // The picture changed (the window repaints).
    std::function<void()> changed;

    // ---- The instrument's drawing routines ----
    void putsataanko();     // the clear, when one is pending
    void DoGrid();          // grid, frame, marks, markers and texts
    void poisto();          // erase the drawn stored traces
    void piirrot();         // draw the shown channels' traces, the note
    void piirra(int channel); // one stored trace (NOT-XOR: twice removes it)
    void tekstit();         // the screen texts
    void TulostaTeksti(const QString &text, int x, int y, uint32_t colour, bool bold = false);
    // A text drawn again in the background colour.
    void eraseText(const QString &text, int x, int y, bool bold = false);
    void note();

    // ---- Zero-level marks ----
    // The channel's level from its DAC value (demo: from the position).
    int zeroLevel(int channel);
    void y_viivat();
    void y1_viiva();
    void y2_viiva();

    // ---- Markers ----
    void kursorit(); // the four dotted lines
    void markerLineX(int x, bool dotted);
    void markerLineY(int y, bool dotted);
    uint32_t voltMarkerPen() const;
    // Refresh the readouts (erase the old text, draw the new one).
    void kursoriaika(const QString &timeCaption, int timeScale, int recordedScale, int nextLine);
    void kursorivoltit();

    // ---- Live picture ----
    void startLive();        // a fresh copy of the picture
    void stopLive() { m_s.live = false; }
    struct LiveSegment
    {
        int x0, y0, x1, y1;
    };
    void liveLine(const LiveSegment &s, uint32_t colour);
    // Texts changed during a recording reach the live picture: its top text
    // row and its bottom one, which the live lines never cross.
    void liveTexts();

    // The channel's NOT-XOR pen in use.
    uint32_t channelPen(int channel) const;
    uint32_t brushColour() const;

private:
    void refresh();
    void zeroMark(int channel);
    void polyline(QImage &target, const std::vector<QPoint> &pts, uint32_t pen, bool copy);

    InstrumentGlobals &m_g;
    RecorderStore &m_store;
    State m_s;
    QImage m_image;
    QImage m_live;
};

} // namespace recorder
