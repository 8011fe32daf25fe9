#pragma once

// The Bode sweep: from the first to the last frequency, each point set on
// the generator, measured by the oscilloscope (repeated until stable,
// range-switched with the automatic scale), written into the memo and
// drawn. Plain C++ over three facades: the oscilloscope's handlers, the
// generator's handlers and the plotter window's view. It reads the
// oscilloscope's results from InstrumentGlobals.
//
// An acquisition is one Single run to its end (its handler returns, or a
// stop ends its wait); the sweep never waits for AcqIdle, which stays clear
// while a Run loop lies below. Started inside a Run loop, the sweep's first
// Single stops that loop, which ends after the sweep returns. Every point is
// read from frames its own Singles acquired: a Single that ended without one
// ends the sweep with a message that names why, and the point is not
// written.
//
// For its run the sweep owns the generator's output and the scope's
// acquisition (common/ownership.h): the windows' controls for them wait
// until it ends, and a path that takes them ends it, saying why. Its writes
// through the facades are the sweep's; CH1's range stays the user's too.
// However it ends, the record of owners gives both back as the sweep found
// them, before a remote setting that waited writes over them.

#include "bodemath.h"
#include "bodepoint.h"

#include <QString>

#include <cstdint>

struct BodeState;
struct InstrumentGlobals;

namespace bode {
class BodePicture;
}

// What the sweep does on the oscilloscope window.
class BodeScope
{
public:
    virtual ~BodeScope() = default;
    virtual void releaseRun() = 0;       // "Run" up and its handler: a running loop stops
    virtual void pressRun() = 0;         // "Run" down and its handler
    virtual void oscilloscopeMode() = 0; // "Oscilloscope" down unless it is
    virtual void triggerOff() = 0;       // trigger "OFF"
    virtual void showCh1() = 0;          // CH1 "OFF" up, CH1 shown
    virtual void show() = 0;             // the window shown
    enum class Single {
        Frame,    // acquired
        NoAnswer, // the instrument gave none in time
        Stopped,  // its wait was ended
    };
    // "Single" down and its handler; returns when it ended.
    virtual Single single() = 0;
    // Ends a Single that waits, and a Run loop that runs inside the sweep.
    virtual void stopAcquisition() = 0;
    virtual void rmsOut() = 0;           // CH1's own RMS readout (no math trace), RmsOn forced on
    virtual double phase() = 0;          // CH2 to CH1 phase in degrees
    virtual void timeDiv(const QString &caption) = 0;
    virtual void voltsCh1(const QString &caption) = 0;
    // The plotter's "V Range": the user's, which a sweep allows.
    virtual void voltsCh1ByUser(const QString &caption) { voltsCh1(caption); }
    virtual void pump() = 0; // one round of window messages
    virtual void idle() = 0; // after a poll that found nothing ready
};

// What the sweep does on the generator window.
class BodeGenerator
{
public:
    virtual ~BodeGenerator() = default;
    virtual bool exists() = 0; // the window exists (GenCreated)
    virtual void showDisplay(bool on) = 0; // frequency display and GenShowDisplay
    virtual void showBusy() = 0;
    virtual void sine() = 0; // "Sine" down and its handler
    virtual void setFrequency(double value) = 0; // GenFrequency
    virtual void setFunctionType(int type) = 0; // GenFunctionType
    virtual void trackBar1Zero() = 0;
    virtual void range(const QString &caption) = 0;
    virtual void sineCount() = 0;
    virtual void dcnCount() = 0;
    virtual void dcpCount() = 0;
    virtual void apply() = 0; // Timer8Timer
    virtual void displayText(const QString &text) = 0;
};

// What the sweep does on the plotter window.
class BodeView
{
public:
    virtual ~BodeView() = default;
    virtual void statusText(const QString &text) = 0;  // Label1
    virtual void messageText(const QString &text) = 0; // Label5
    virtual void unitCaption(const QString &text) = 0; // Label3
    virtual void clearMemo() = 0;
    virtual void appendMemo(const QString &line) = 0;
    virtual void gridAndTexts() = 0; // empty grid and axis texts
    virtual void replot() = 0;       // grid, texts, every trace, markers, note
    // Menus, buttons and radio buttons for a running (true) or ended sweep.
    virtual void sweepControls(bool running) = 0;
    // The wait timer: on with this interval, or off for 0.
    virtual void waitTimer(int64_t ms) = 0;
    virtual void stopPressed() = 0; // "Stop" down and its handler
    virtual void pictureChanged() = 0;
    virtual bode::BodePicture &picture() = 0;
};

// The caption of the oscilloscope's time base as the refinements know it
// ("" for one they do not name).
QString sweepTimeCaption(int32_t timeValue, int horizScale0);

class BodeSweep
{
public:
    BodeSweep(BodeState &s, InstrumentGlobals &g, BodeScope &scope, BodeGenerator &gen, BodeView &view);

    // "Start": returns when the sweep has ended.
    void run();

private:
    bode::PlanSettings plan() const;
    // One point; false when a stop was seen after an acquisition.
    bool point(int64_t f, bool first);
    bool measure(int64_t f, bool decadeChanged);
    bool acquire();
    void pauseWait(const QString &text);
    void generatorCheck();
    void end();

    BodeState &m_s;
    InstrumentGlobals &m_g;
    BodeScope &m_scope;
    BodeGenerator &m_gen;
    BodeView &m_view;
    bode::RepeatState m_rep;
    int m_decade = 0;
    bool m_milli = false;   // the memo's voltage unit is mVrms
    double m_plotFs = 10;   // plot full scale
    int m_lastX = 0;
    QString m_pointText;  // the current point's frequency text
    // Why the sweep ended before its last point, beside a stop request.
    enum class Cut { None, NoAnswer, Stopped, GeneratorGone, Ended };
    Cut m_cut = Cut::None;
    QString m_endedBy; // Ended: what took the instruments
};
