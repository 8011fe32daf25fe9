#pragma once

// The Bode plotter's process-wide settings and run state: what its window,
// its dialogs, the sweep, the oscilloscope's range handlers and the
// generator's settings file read and write. One object, owned by the program
// beside InstrumentGlobals; the member initialisers are the values at the
// window's creation. Touched on the user-interface thread only.

#include "bodepicture.h"

#include <QString>

#include <array>
#include <cstdint>

struct BodeState
{
    // ---- Sweep settings ----
    int32_t BodeRange = 100000; // ten times the end frequency in Hz
    int32_t BodeSpan = 1000;    // end / start
    bool BodeLogSteps = true;
    bool BodeLogScale = true;
    bool BodeStartDC = false;
    double BodeFreqStep = 1;
    int32_t BodeWaitSeconds = 0;
    bool BodeAutoScale = false;
    int32_t BodeDbPerDiv = 0; // 0 volts, 10, 5, 1 dB/div
    bool BodePhasePlot = false;
    bool BodeMultiTrace = false;

    // ---- Run state ----
    bool BodeRunning = false;
    bool BodeStopRequest = false;
    bool BodeAutoScaleSweep = false;
    bool BodePaused = false;
    bool BodeWaitElapsed = true;

    // ---- Display ----
    static constexpr int BodeHorizLines = 10;
    bode::PictureColors BodeColors;
    std::array<uint32_t, 101> BodeTraceColors = defaultTraceColors();
    int32_t BodeTraceIndex = 0;
    bool BodeImageLoaded = false;
    QString BodeFileName;
    // The memo holds points of a sweep that no data file holds yet.
    bool BodeUnsaved = false;

    // ---- Markers ----
    bool BodeMarkersOn = false;
    bool BodePhaseMarkers = false;
    int32_t BodeFreqMarkerX = 15 + 13;
    int32_t BodeVMarker1Y = 15 + 13;
    int32_t BodeVMarker2Y = 300 - 15 - 13;
    // The pens of the horizontal (V) and vertical (F) markers.
    uint32_t BodeVMarkerXorColor = 0xFF0000;
    uint32_t BodeFMarkerXorColor = 0xFF0000;
    bool BodeDragging = false;
    int32_t BodeDragTarget = 1;
    int32_t BodeDragX = 0;
    int32_t BodeDragY = 0;
    QString BodeAmpReadout;
    QString BodeFreqReadout;

    // ---- Dialogs ----
    bool BodeColorsOk = false;
    bool BodeColorsDefault = false;
    std::array<uint32_t, 5> BodeTraceColorEdit{};
    bool BodeTraceColorsOk = false;

    // ---- Note ----
    bool BodeNoteShown = false;
    uint16_t BodeNoteX = 0;
    uint16_t BodeNoteY = 0;
    bool BodeNoteTransparent = false;

    static std::array<uint32_t, 101> defaultTraceColors()
    {
        std::array<uint32_t, 101> c{};
        c[0] = 0;
        c[1] = 0xFF0000;
        c[2] = 0xFF;
        c[3] = 0xFF00;
        c[4] = 0xFF00FF;
        return c;
    }
};
