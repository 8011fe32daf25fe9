#pragma once

// "Oscivue.ini": the oscilloscope's settings between runs - calibration,
// window geometry, menu switches, the parallel-port choice, demo mode, the
// screen colours and the running marker that detects a second instance or
// an unclean end. Read when the scope window is created and by its start-up
// sequence, written when it closes, through one profile file whose path is
// fixed (against the current directory) when this object is made.

#include "runtime/profile.h"

#include <QRect>
#include <QString>

#include <optional>

struct InstrumentGlobals;

// The oscilloscope window's design size: its size when the file holds none,
// and the least it can be made.
inline constexpr int kScopeDesignWidth = 736;
inline constexpr int kScopeDesignHeight = 577;

// Window sizes the settings file keeps. The window fills in its current
// values before a read (they are the defaults) and applies what it finds.
struct ScopeWindowState
{
    // Form1, design values by default.
    int top = 4;
    int left = 5;
    int width = kScopeDesignWidth;
    int height = kScopeDesignHeight;
    bool normalState = true; // neither minimised nor maximised
    // The scope's and the recorder's "Add Text" windows.
    int editWidth = 0;
    int editHeight = 0;
    int editRecWidth = 0;
    int editRecHeight = 0;
    // "Waveform Parameters".
    int waveTop = 0;
    int waveLeft = 0;
    int waveWidth = 0;
    int waveHeight = 0;

    // The main window's stored place and size, bounded so that a damaged
    // file cannot make the rectangle's edges overflow.
    QRect mainRect() const;
    // "Waveform Parameters"' place and size, bounded the same way.
    QRect waveRect() const;
};

// A window's place or size from a profile file; a value beyond any window
// (a damaged file) keeps `current`.
int readWindowCoordinate(const rt::ProfileFile &f, const QString &section, const QString &key, int current);
// A window rectangle within what Qt can hold, so that a damaged file cannot
// make its edges overflow.
QRect boundedWindowRect(int left, int top, int width, int height);

class OscivueIni
{
public:
    explicit OscivueIni(const QString &fileName = QStringLiteral("Oscivue.ini"));

    QString path() const { return m_file.path(); }

    // At window creation: calibration, geometry, menu switches, hardware,
    // colours, the calibration validity test, then the running marker (read
    // into PrevSessionRunning, then 1 written). Values absent or unreadable
    // keep what the globals hold, which are their defaults. Gives the error
    // text when the marker cannot be written; reading itself never fails.
    std::optional<QString> readAtCreate(InstrumentGlobals &g, ScopeWindowState &w);
    // At the start-up sequence: the note windows' sizes and "Waveform
    // Parameters".
    void readAtStartup(ScopeWindowState &w) const;
    // At close, in the file's own order. Stops at the first write that fails
    // and gives "Unable to write to <path>"; the caller goes on regardless.
    std::optional<QString> writeAtClose(const InstrumentGlobals &g, const ScopeWindowState &w);

    // The calibration validity test: two equal position DAC values in a
    // channel restore all position pairs and set CalInvalid.
    static void checkCalibration(InstrumentGlobals &g);

private:
    QString writeError() const;

    rt::ProfileFile m_file;
};
