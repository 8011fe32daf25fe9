#pragma once

// The wave sequence's step engine: plays a list of generator settings one
// line after the other, each held for its time or until "Next Step" (from a
// file) or the next received line (from the serial port). It reaches the
// generator, the oscilloscope and the window only through the interfaces
// below and is timed by two SeqTimers, so it runs the same under the window
// and under a fake clock. Everything runs on the user-interface thread.

#include "wavelist.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class SeqTimer;

// The generator window's operations a step uses, and the oscilloscope's
// Run and Single buttons.
class SequenceGenerator
{
public:
    virtual ~SequenceGenerator() = default;

    virtual void scopeButtons(bool enabled) = 0;
    virtual bool autoOffset() const = 0;
    virtual bool peakOffset() const = 0;
    // The menu operations; each toggles its mode.
    virtual void GroundFixedNegativePeak1Click() = 0;
    virtual void FixedNegativePeak1Click() = 0;
    // Sine, square, triangle and "More Functions" up.
    virtual void releaseFunctionButtons() = 0;
    // GenOutputOff := true, Disable.
    virtual void outputOff() = 0;
    virtual void setOutputOff(bool off) = 0;
    // The range button of index 1 ("0.1") .. 8 ("1M"), pressed.
    virtual void pressRange(int rangeIndex) = 0;
    virtual int rangeIndex() const = 0; // GenRangeIndex
    virtual void set_fg(double frequency, double offset, double amplitude) = 0;
    // Sine (1), square (2) or triangle (3) pressed: down, then its click.
    virtual void pressFunction(int function) = 0;
    virtual void setLibraryFile(const QString &name) = 0; // SeqLibraryFile
    virtual bool file3_count() = 0;
    // The library as the function after file3_count succeeded (buttons,
    // controls, GenFunctionType 7, filter), pending messages run.
    virtual void libraryFunction() = 0;
    virtual void Timer8Timer() = 0;
};

// The window's controls as the engine uses them.
class SequenceView
{
public:
    virtual ~SequenceView() = default;

    // Line `index` of the list; "" past its end.
    virtual QString line(int index) const = 0;
    virtual void clearList() = 0;
    virtual void appendLine(const QString &text) = 0;
    // Label1 .. Label5.
    virtual void showFields(const std::array<QString, 5> &texts) = 0;
    virtual void showCountdown(int32_t seconds) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void showNextStep(bool visible, bool focus) = 0;
    // "Run" and "Open...".
    virtual void enableRunOpen(bool enabled) = 0;
};

class WaveSequence
{
public:
    WaveSequence(SequenceGenerator &generator, SequenceView &view);

    // Timer1 (the steps) and FastTimer1 (the countdown); the engine sets
    // their handlers.
    void setTimers(SeqTimer *stepTimer, SeqTimer *countdownTimer);

    // ---- State ----
    int32_t SeqLineIndex = 0;
    bool SeqStopFlag = true;
    bool SeqRepeat = false;
    int32_t SeqCountdown = 0;
    bool serialMode = false;

    // ---- Handlers ----
    void run();      // "Run"
    void exit();     // "Exit": the next tick ends the sequence
    void nextStep(); // "Next Step"
    // Stops at once, also one waiting for "Next Step" or a line: the output
    // ends off. Inside a step, the stop follows that step.
    void stop();
    void Timer1Timer();
    void FastTimer1Timer();
    // Received characters.
    void receive(const QByteArray &bytes);

    // A step is being applied.
    bool applying() const { return m_applying; }
    // A list plays or waits ("Next Step", a line, its time).
    bool active() const;

private:
    void step();
    void endRule();
    void stopSequence();
    // Timer1 on, or once the step being applied ends.
    void startSoon();

    SequenceGenerator &m_gen;
    SequenceView &m_view;
    SeqTimer *m_timer1 = nullptr;
    SeqTimer *m_countdown = nullptr;
    wavelist::LineReceiver m_receiver;
    bool m_applying = false;
    bool m_startWhenDone = false;
};
