#pragma once

// What the oscilloscope window calls in parts of the program that other
// parts build: calibration and its wait window, the measurements and
// readouts, markers, the text note, the 1GS/s notice, the spectrum engine,
// publishing to shared memory, and the generator, Bode plotter and recorder
// windows. Each is an empty function until its part is connected; an empty
// one does nothing.

#include "quitplan.h"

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

    // ---- Shared memory ----
    std::function<void()> SaveShareData;

    // ---- Other windows ----
    // The hardware set-up dialog's choice (demo or instrument) and address
    // box, taken from the globals at start-up.
    std::function<void()> presetHardwareDialog;
    // ---- Function generator ----
    // Makes the generator window (its creation reads "FGen.ini"); the scope
    // then sets GenCreated. "Function Generator" stays disabled without it.
    std::function<void()> createGenerator;
    // The hardware code: 0 in demo mode, else the WFG30's.
    std::function<void(bool demo)> setGeneratorHardware;
    // Shows the generator window; restore: also out of minimised.
    std::function<void(bool restore)> showGenerator;
    // "&Hide Oscilloscope" and "&Bode Plotter" of the generator, off while
    // the recorder has the hardware.
    std::function<void(bool enabled)> generatorRecorderMenus;
    // The generator's part in the program's end: its windows' questions,
    // then its close once every answer is in.
    std::function<void(QuitPlan &plan)> generatorQuit;
    // The generator's keep-alive pulse; the phase measurement gives it while
    // the generator window exists.
    std::function<void()> genKeepAlive;

    // ---- Data files ----
    // "Open DSO Data...": asks for a file and loads it into the screen.
    std::function<void()> loadDsoData;

    // ---- Transient recorder ----
    // The colour dialog's choice: copied into the recorder's colours, which
    // it then applies with the dialog's flags.
    std::function<void(const std::array<uint32_t, 8> &colours, bool ok, bool defaults)> recorderColors;
    // The colours at start-up: copied, the screen cleared when next shown.
    std::function<void(const std::array<uint32_t, 8> &colours)> recorderStartColors;
    std::function<void(int channel, int position)> recorderPosition;
    std::function<void()> recorderRefreshPositions;
    // The scope's channel panel settings taken over by the recorder.
    std::function<void()> recorderApplyPanel;
    std::function<void(const QRect &frame)> recorderPlace;
    std::function<void()> recorderShow;
    // The demo tables for the recorder's time bases.
    std::function<void()> recorderDemoTables;
    std::function<bool()> recorderVisible;
    // The recorder's part in the program's end, once every answer is in: its
    // recording stops and it gives the hardware back.
    std::function<void(QuitPlan &plan)> recorderQuit;

    // ---- Bode plotter ----
    std::function<void()> showBode; // shows it, also out of minimised
    std::function<void()> hideBode;
    std::function<void()> dockBodeNote; // its "Add Text" window
    std::function<void(const QString &caption)> bodeRange;
    std::function<bool()> bodeRunning;
    // Presses the plotter's "Stop" and runs its handler.
    std::function<void()> bodeStop;
};

// Calls f when it is connected.
template <typename F, typename... A> void callEntry(const F &f, A &&...args)
{
    if (f)
        f(std::forward<A>(args)...);
}
