#pragma once

// The self-calibration of the oscilloscope (TForm8.calibrate). With every
// input disconnected and grounded it finds the offset DAC values that centre
// both traces at 15 V/div, the offset corrections of the 5 V, 15 mV and 5 mV
// ranges and of the 20, 10 and 5 µs time bases, a three-point map between
// the position DAC and the reading of each channel, and the trigger DAC
// values at three trace levels per channel and at the zero of EXT. Results
// go to the instrument globals (CalOffsets, CalTrigger, calPos/calAd), which
// "Oscivue.ini" keeps at close; the report goes to "Calibration.log".
//
// The scope window is driven through CalibrationWindow (its buttons and
// handlers, its Single with a wait limit, its panel); the short reads and
// DAC loads go straight to ScopeHardware. When the instrument stops
// answering, the run is abandoned with every result as it was before.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct InstrumentGlobals;
class ScopeHardware;

// What the calibration needs from the oscilloscope window.
class CalibrationWindow
{
public:
    enum class Button { TriggerOff, SourceCh1, EdgeRising, Ch1On, Ch2On, Gnd1, Gnd2, Dc1, Dc2 };

    virtual ~CalibrationWindow() = default;
    // Releases Run and Single and requests both loops to stop.
    virtual void releaseRunAndSingle() = 0;
    // The math displays off, as their own switch does it (endMathMode).
    virtual void mathOff() = 0;
    // Back from the spectrum analyser ("Oscilloscope") when it shows.
    virtual void oscilloscopeMode() = 0;
    // Puts a button down and runs its handler.
    virtual void press(Button button) = 0;
    virtual void pressTimeDiv(const QString &caption) = 0;
    virtual void pressVoltsDiv(int channel, const QString &caption) = 0;
    // One acquisition (Single) whose trigger wait ends after limitMs; false
    // when nothing was acquired.
    virtual bool limitedSingle(int64_t limitMs) = 0;
    // The "Calibrating - Please wait..." panel shown and the window disabled,
    // or the panel hidden and the window enabled.
    virtual void setCalibrating(bool on) = 0;
    // The trigger-level control's change handler.
    virtual void applyTriggerLevel() = 0;
    // A full screen clear and redraw.
    virtual void redrawScreen() = 0;
    // A message with an OK button at the window's left + dx, top + dy.
    virtual void calibrationMessage(const QString &text, bool warning, int dx, int dy) = 0;
};

namespace calibration {

// ---- Limits ----
bool offsetOk(int32_t v);     // offs_1, offs_2
bool correctionOk(int32_t v); // range and time-base corrections
bool triggerLowOk(int32_t low);
bool triggerMiddleOk(int32_t middle, int32_t low);
bool triggerHighOk(int32_t high, int32_t middle);
bool triggerExtOk(int32_t v);

// The trigger DAC of a level: the mean of the upward and downward search
// results, halves to even.
int32_t triggerMean(int up, int down);

// One report line: label, value, TAB, "OK" or "FAIL".
QString resultLine(int index, int32_t value, bool ok);
// The 21 labels, in report order, each ending with a TAB.
extern const char *const kLabels[21];

inline constexpr const char *kLogName = "Calibration.log";
inline constexpr const char *kCommErrorText = "LPT port communication error. Calibration failed.";
inline constexpr const char *kFailedText = "CALIBRATION FAILED.\rPlease check 'Calibration.log' file for more details";
inline constexpr const char *kDoneText = "The calibration is complete.";

} // namespace calibration

class Calibration
{
public:
    Calibration(InstrumentGlobals &g, ScopeHardware &hw, CalibrationWindow &window);

    // Runs the whole calibration. Returns false when it was abandoned
    // because the instrument stopped answering (results then as before).
    bool calibrate();

    // The report of the last run (the memo of "VSA220 Calibration Results").
    const QStringList &report() const { return m_report; }
    // Receives the report after every run (the results window's memo).
    std::function<void(const QStringList &)> onReport;

private:
    struct CommError
    {};

    void prepare();
    void measure();
    void finish(bool completed);

    // CH1 and CH2 raw means of one short read; throws CommError.
    std::pair<int, int> shortRead();
    // Centres the values by short reads; `unchangedNeeded` iterations in a
    // row without change end it, else `limit` iterations.
    void centreShort(int32_t &v1, int32_t &v2, int limit, int unchangedNeeded);
    // Centres one channel's value by full acquisitions.
    void centreFull(int channel, int32_t &value, int32_t lower, int32_t upper);
    // The position ramp and both trigger searches of one channel level.
    void positionLevel(int channel, int point, int upTarget, int downTarget);
    // Trigger DAC search up, then down; returns the rounded mean.
    int32_t triggerSearch(uint8_t firstEdge, uint8_t secondEdge);
    void report(int index, int32_t value, bool ok);

    InstrumentGlobals &m_g;
    ScopeHardware &m_hw;
    CalibrationWindow &m_w;
    QStringList m_report;
    bool m_failed = false;
    int32_t m_savedOffs1 = 128;
    int32_t m_savedOffs2 = 128;
};
