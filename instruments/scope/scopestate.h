#pragma once

// State of the oscilloscope window's own unit: what the drawing, the time
// base, the trigger correction and the loops keep between handlers. The
// process-wide instrument state shared with the other windows is in
// InstrumentGlobals; this is the part only the scope window and its helpers
// touch. Plain fields with the system's names, user-interface thread only.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The math display mode. At most one of the first four is set; MathPlain is
// set while the channels are shown as measured.
struct MathMode
{
    bool MathXY = false;
    bool MathSum = false;
    bool MathDiff = false;
    bool MathInvert = false;
    bool MathPlain = true;

    // The CH1 slot holds a math trace built from both blocks.
    bool mathTrace() const { return !MathPlain && (MathXY || MathSum || MathDiff); }
    bool invertShown() const { return MathInvert && !MathPlain; }
};

struct ScopeState
{
    // ---- Drawing ----
    double DrawZoom = 10.0; // samples advanced per display point
    uint8_t InterpMode = 0; // 0 none, 1 "0.2us", 2 "0.1us", 3 ".02us"
    bool LinearInterp = false;
    int32_t TraceLength = 4096;
    uint16_t FftStep = 16;
    bool Ch1Drawn = false;
    bool Ch2Drawn = false;
    bool TrigMarkDrawn = false;
    bool TriggerOn = false; // the trigger-level mark is on the screen
    bool PaperColors = false;
    bool PaperGreyGrid = false;
    bool Persist = false; // "PERSIST" down
    bool DsoMarkersOn = false;
    bool NoteShown = false;
    MathMode Math;
    double MathMvDivCh1 = 5000.0;
    double MathMvDivCh2 = 5000.0;
    double MathRatio = 1.0;
    // The CH1 calibration points the zero-level fit last warned about: a
    // degenerate set is reported once, a different one again.
    std::optional<std::array<int32_t, 6>> ZeroFitWarnedFor;

    // ---- Screen text slots (at most 50 characters each) ----
    QString TimeDivText;
    QString RateText = QStringLiteral("125kS/s");
    QString ShownRateText;
    QString VoltsDivTextCh1;
    QString VoltsDivTextCh2;
    QString BareVoltsCh1 = QStringLiteral("5V");
    QString BareVoltsCh2 = QStringLiteral("5V");
    QString RmsText;
    QString DbmText;
    QString SpanText; // spectrum mode's frequency span

    // ---- Texts recorded for the data file ----
    QString FileTimeText;
    QString FileVoltsCh1;
    QString FileVoltsCh2;

    // ---- Markers (positions are picture pixels; FormCreate sets them from
    // the screen geometry) ----
    int32_t TimeMarker1X = 26;
    int32_t TimeMarker2X = 494;
    int32_t VoltMarker1Y = 36;
    int32_t VoltMarker2Y = 260;
    bool FftMarkersOn = false;
    int32_t FftMarkerX = 26; // 0 while its entry is off the screen
    uint16_t FftMarkerPos = 0;
    bool FftMarkerDrawn = false;
    int32_t FftLevel1Y = 36; // above ScreenTop: off the screen
    int32_t FftLevel2Y = 260;
    QString TimeMarkerText1;
    QString TimeMarkerText2;
    QString VoltMarkerText = QStringLiteral("0.0V");
    QString FftMarkerText;
    QString FftLevelText;

    // ---- Marker drag with the mouse ----
    bool MarkerDragging = false;
    int32_t DragTarget = 0; // 1, 2 time (frequency) markers; 3, 4 voltage (level) markers
    int32_t DragX = 0;
    int32_t DragY = 0;

    // ---- Text note (NoteShown above; the text is the "Add Text" window's) ----
    uint16_t NoteX = 0;
    uint16_t NoteY = 0;
    bool NoteTransparent = false;

    // ---- Loops ----
    uint8_t MeasureCount = 10;
    uint8_t NoTrigSeconds = 0;
    uint16_t DemoTicks = 0;

    // ---- Trigger-level correction ----
    int32_t TrigCorrSum = 0;
    uint8_t TrigCorrSource = 255; // none yet
    uint8_t TrigCorrEdge = 255;
    bool TrigLevelChanged = false;
    uint8_t DemoTrigLevel = 127;
};

// Cuts a screen text to its slot's 50 characters.
inline QString slotText(const QString &text)
{
    return text.left(50);
}
