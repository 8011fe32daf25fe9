#pragma once

// What the oscilloscope window calls in parts of the program that other
// parts build: calibration and its wait window, the measurements and
// readouts, markers, the text note, the 1GS/s notice, the spectrum engine,
// publishing to shared memory, and the generator, Bode plotter and recorder
// windows. Each is an empty function until its part is connected; an empty
// one does nothing.

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct ScopeEntryPoints
{
    // ---- Calibration ----
    // TForm8.calibrate; false when it was abandoned (the instrument stopped
    // answering), so the next start calibrates again.
    std::function<bool()> calibrate;
    std::function<void()> showExtendedCalWait; // Form9 with its 10 ms timer
    std::function<void()> extendedCalPass;     // one measurement pass of the wait
    // The hardware set-up dialog, refreshed from the globals and shown
    // modally; the window applies the choices when it returns.
    std::function<void()> showHardwareDialog;

    // ---- Routines of the scope window other parts build ----
    // Until they land these do nothing; then the direct call replaces them.
    std::function<void()> endMathMode;        // math traces and XY off
    std::function<void()> SpeedButton22Click; // "Oscilloscope" (leaves the spectrum analyser)

    // ---- Measurements and readouts ----
    std::function<void()> rms_out;
    std::function<void()> measure; // only while "Waveform Parameters" shows
    std::function<void()> kursorivoltit;
    std::function<void()> timeMarkerReadout;

    // ---- Screen extras ----
    std::function<void()> redrawNote; // the "Add Text" note
    // Sizes both "Add Text" windows (scope's, recorder's) as stored (an
    // empty size keeps the window's own) and docks them at the top right
    // corner of the scope window's frame.
    std::function<void(const QRect &scope, const QSize &note, const QSize &recNote)> dockNoteWindows;
    std::function<void()> showGsNotice;

    // ---- Spectrum ----
    std::function<void(bool single)> spectrumPass;

    // ---- Shared memory ----
    std::function<void()> SaveShareData;

    // ---- Other windows ----
    // The hardware set-up dialog's choice (demo or instrument) and address
    // box, taken from the globals at start-up.
    std::function<void()> presetHardwareDialog;
    std::function<void()> openGenerator; // "Function Generator"
    // Closes the generator window; false when the user kept it open.
    std::function<bool()> closeGenerator;
    std::function<void(const std::array<uint32_t, 8> &colours, bool ok, bool defaults)> recorderColors;
    std::function<void(int channel, int position)> recorderPosition;
    std::function<void(const QString &caption)> bodeRange;
    std::function<bool()> bodeRunning;
    std::function<void()> bodeStop;
};

// Calls f when it is connected.
template <typename F, typename... A> void callEntry(const F &f, A &&...args)
{
    if (f)
        f(std::forward<A>(args)...);
}
