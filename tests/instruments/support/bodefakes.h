/*
 * Lets a Bode sweep run with no instrument behind it. The sweep's requests go as text into
 * `calls`, in order of arrival, while the frequent ones are also or only counted. A test sets the
 * script fields and hooks first, runs the sweep, then reads the lists and counters. Each fake
 * keeps its own list, so the order between a scope call and a generator call is not recorded.
 */
#pragma once

// Recording fakes of the Bode sweep's oscilloscope and generator: every
// call is written down, readings come from a script, and the time base and
// CH1 range land in the globals as the real handlers leave them.

#include "bode/bodemath.h"
#include "bode/bodesweep.h"
#include "scope/globals.h"
#include "scope/timebase.h"
#include "testkeys.h"

#include <QStringList>

#include <functional>

namespace testsupport {

// Leaves its readings and settings in the caller's InstrumentGlobals, held by reference, so that
// object must outlive the fake.
class FakeBodeScope : public BodeScope
{
public:
    explicit FakeBodeScope(InstrumentGlobals &g)
        : m_g(g)
    {}

    void releaseRun() override { calls << QStringLiteral("releaseRun"); }
    void pressRun() override { calls << QStringLiteral("pressRun"); }
    void oscilloscopeMode() override { calls << QStringLiteral("oscilloscope"); }
    void triggerOff() override { calls << QStringLiteral("triggerOff"); }
    void showCh1() override { calls << QStringLiteral("ch1"); }
    void show() override { calls << QStringLiteral("show"); }
    Single single() override
    {
        ++singles;
        if (record)
            calls << QStringLiteral("single");
        // Runs after the count and before the result is read, so a hook can look at `singles` and
        // change singleResult for this very call.
        if (onSingle)
            onSingle();
        return singleResult;
    }
    void stopAcquisition() override { ++stops; }
    void rmsOut() override
    {
        // Counted first, so the scripts get 1 for the first reading. With no script the RMS value
        // is `level` and the DC value 0.
        ++rmsCalls;
        // The reading of this acquisition, in the current range's unit.
        m_g.RmsVolts = reading ? reading(rmsCalls) : level;
        m_g.DcVolts = dcReading ? dcReading(rmsCalls) : 0;
        m_g.DcMeanCounts = meanCounts;
    }
    double phase() override { return degrees; }
    void timeDiv(const QString &caption) override
    {
        calls << QStringLiteral("time ") + caption;
        const int row = timeBaseIndex(caption.toLatin1().constData());
        // An unknown caption is still listed, but leaves the time base and the magnification as
        // they were.
        if (row >= 0) {
            held(m_g.TimeValue) = kTimeBaseRows[static_cast<size_t>(row)].timeValue;
            m_g.HorizScale[0] = kTimeBaseRows[static_cast<size_t>(row)].magnification;
        }
    }
    void voltsCh1(const QString &caption) override
    {
        calls << QStringLiteral("volts ") + caption;
        if (const bode::RangeRow *r = bode::rangeByCaption(caption))
            held(m_g.AttCh1) = static_cast<uint8_t>(r->att);
        // Called after the range is set, so the hook sees the new AttCh1; it is called for an
        // unknown caption too.
        if (onVolts)
            onVolts(caption);
    }
    void pump() override
    {
        ++pumps;
        // The place for a test to act in the middle of a sweep, as a user would while events are
        // handled.
        if (onPump)
            onPump();
    }
    void idle() override { ++idles; }

    QStringList calls;
    Single singleResult = Single::Frame;
    // Turning this off silences only "single"; the other entries still come, and `singles` goes on
    // counting.
    bool record = true;  // "single" in the calls
    int singles = 0;
    int rmsCalls = 0;
    int pumps = 0;
    int idles = 0;
    int stops = 0;
    double level = 2.0;
    double degrees = -45.0;
    int meanCounts = 128;
    std::function<double(int)> reading;   // by count of rms_out calls
    std::function<double(int)> dcReading;
    std::function<void()> onSingle, onPump;
    std::function<void(const QString &)> onVolts; // the scope's Bode hook

private:
    InstrumentGlobals &m_g;
};

// Besides the list it keeps the last frequency and function type, and these are updated even when
// `record` is off.
class FakeBodeGenerator : public BodeGenerator
{
public:
    bool exists() override { return alive; }
    void showDisplay(bool on) override
    {
        if (record)
            calls << (on ? QStringLiteral("display on") : QStringLiteral("display off"));
    }
    void showBusy() override { calls << QStringLiteral("busy"); }
    void sine() override { calls << QStringLiteral("sine"); }
    void setFrequency(double value) override
    {
        frequency = value;
        // Twelve significant digits without trailing zeros: 100 is listed as "freq 100", 0.5 as
        // "freq 0.5".
        if (record)
            calls << QStringLiteral("freq ") + QString::number(value, 'g', 12);
    }
    void setFunctionType(int type) override
    {
        functionType = type;
        if (record)
            calls << QStringLiteral("type %1").arg(type);
    }
    void trackBar1Zero() override { calls << QStringLiteral("track 0"); }
    void range(const QString &caption) override { calls << QStringLiteral("range ") + caption; }
    void sineCount() override { calls << QStringLiteral("sine_count"); }
    void dcnCount() override { calls << QStringLiteral("dcn_count"); }
    void dcpCount() override { calls << QStringLiteral("dcp_count"); }
    void apply() override
    {
        ++applies;
        if (record)
            calls << QStringLiteral("apply");
    }
    void displayText(const QString &text) override { calls << QStringLiteral("text ") + text; }

    QStringList calls;
    // Silences the display, frequency, type and apply entries; the others are listed regardless.
    bool record = true;
    // Set to false, exists() reports that there is no generator; the other calls are still
    // recorded.
    bool alive = true;
    double frequency = 0;
    int functionType = 0;
    int applies = 0;
};

} // namespace testsupport
