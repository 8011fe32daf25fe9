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
#include <optional>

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

    // ---- Screen extras ----
    std::function<void()> redrawNote; // the "Add Text" note
    // The "Add Text" window: shown at the note's place; whether it shows.
    std::function<void()> showNoteWindow;
    std::function<bool()> noteWindowVisible;
    // Sizes both "Add Text" windows (scope's, recorder's) as stored (an
    // empty size keeps the window's own) and docks them at the top right
    // corner of the scope window's frame.
    std::function<void(const QRect &scope, const QSize &note, const QSize &recNote)> dockNoteWindows;
    std::function<void()> showGsNotice;

    // ---- Spectrum ----
    std::function<void(bool single)> spectrumPass;
    // Position of the strongest line in the spectrum of channel 1 or 2, in
    // bins; none when not known.
    std::function<std::optional<double>(int channel)> FFT_freq;

    // ---- Shared memory ----
    std::function<void()> SaveShareData;

    // ---- Other windows ----
    // The hardware set-up dialog's choice (demo or instrument) and address
    // box, taken from the globals at start-up.
    std::function<void()> presetHardwareDialog;
    std::function<void()> openGenerator; // "Function Generator"
    // The generator's keep-alive pulse; the phase measurement gives it while
    // the generator window exists.
    std::function<void()> genKeepAlive;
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
