/*
 * Steps DAC values until the grounded traces and the trigger readings reach their targets, then
 * judges, stores and reports what it found. calibrate saves the old results, prepare puts the
 * window and the shared globals in a known state, measure does the searches and finish returns to
 * normal settings in either outcome. The searches never hand a value to the hardware directly:
 * they change fields of InstrumentGlobals, Set_DACs loads the DACs from those fields, and the next
 * reading shows the effect. A failed read throws CommError up to calibrate, while a value outside
 * its limits only marks the run as failed.
 */
#include "calibration.h"

#include "scopehardware.h"
#include "scope/globals.h"

#include "runtime/numbers.h"
#include "runtime/textfile.h"

#include <QDir>

namespace calibration {

// Indexed by the running line number of measure, so the order here must match the order of its
// report calls: 0-1 offsets, 2-7 ranges, 8-13 time bases, 14-19 channel triggers, 20 EXT.
const char *const kLabels[21] = {
    "CH1 offset at 15V/div      :\t", "CH2 offset at 15V/div      :\t", "CH1 offset at 5V/div   :\t",
    "CH2 offset at 5V/div   :\t",     "CH1 offset at 15mV/div :\t",     "CH2 offset at 15mV/div :\t",
    "CH1 offset at 5mV/div  :\t",     "CH2 offset at 5mV/div  :\t",     "CH1 offset at 20us/div :\t",
    "CH2 offset at 20us/div :\t",     "CH1 offset at 10us/div :\t",     "CH2 offset at 10us/div :\t",
    "CH1 offset at 5us/div  :\t",     "CH2 offset at 5us/div  :\t",     "CH1 Trigger low            :\t",
    "CH1 Trigger middle         :\t", "CH1 Trigger high           :\t", "CH2 Trigger low            :\t",
    "CH2 Trigger middle         :\t", "CH2 Trigger high           :\t", "EXT Trigger middle         :\t",
};

bool offsetOk(int32_t v)
{
    return v >= 91 && v <= 165;
}

bool correctionOk(int32_t v)
{
    return v > -50 && v < 50;
}

bool triggerLowOk(int32_t low)
{
    return low >= 51 && low <= 199;
}

// The middle level must lie more than 15 steps above the low one: with low 100, 115 fails and 116
// passes. The 64-bit sum keeps a large low value from overflowing.
bool triggerMiddleOk(int32_t middle, int32_t low)
{
    return middle > int64_t{low} + 15 && middle < 200;
}

bool triggerHighOk(int32_t high, int32_t middle)
{
    return high > int64_t{middle} + 15 && high < 200;
}

bool triggerExtOk(int32_t v)
{
    return v >= 51 && v <= 199;
}

// With up 101 and down 100 the mean 100.5 gives 100; with up 103 and down 100 the mean 101.5 gives
// 102.
int32_t triggerMean(int up, int down)
{
    return static_cast<int32_t>(rt::roundHalfEven((up + down) * 0.5));
}

QString resultLine(int index, int32_t value, bool ok)
{
    return QString::fromLatin1(kLabels[index]) + QString::number(value) +
           (ok ? QStringLiteral("\tOK") : QStringLiteral("\tFAIL"));
}

} // namespace calibration

using namespace calibration;
using Button = CalibrationWindow::Button;

Calibration::Calibration(InstrumentGlobals &g, ScopeHardware &hw, CalibrationWindow &window)
    : m_g(g)
    , m_hw(hw)
    , m_w(window)
{}

// The three result sets are copied before prepare, because prepare resets them to defaults. A
// CommError puts the copies back, so partial results do not survive. Values that merely fail their
// limits are kept, and the return value is still true.
bool Calibration::calibrate()
{
    const CalOffsetSet offsets = m_g.CalOffsets;
    const auto trigger = m_g.CalTrigger;
    const auto positions = m_g.CalPositions;
    m_failed = false;
    prepare();
    bool completed = true;
    try {
        measure();
    } catch (const CommError &) {
        completed = false;
        m_g.CalOffsets = offsets;
        m_g.CalTrigger = trigger;
        m_g.CalPositions = positions;
        m_report.append(QString::fromLatin1(kCommErrorText));
    }
    finish(completed);
    return completed;
}

void Calibration::prepare()
{
    InstrumentGlobals &g = m_g;
    g.Calibrating = true;
    m_report = {QStringLiteral("Calibration results:"), QString()};

    m_w.releaseRunAndSingle();
    m_w.mathOff();
    if (g.SpectrumMode)
        m_w.oscilloscopeMode();
    m_w.press(Button::TriggerOff);
    m_w.press(Button::SourceCh1);
    m_w.press(Button::EdgeRising);
    m_w.press(Button::Ch1On);
    m_w.press(Button::Ch2On);

    m_w.setCalibrating(true);
    g.Door.setTrigOff(UserKey{}, 64);
    m_w.press(Button::Gnd1);
    m_w.press(Button::Gnd2);
    // Works on a copy of each coupling and clears only NotGnd, so the AC setting is carried
    // through unchanged.
    for (int channel : {1, 2}) {
        Coupling grounded = channel == 1 ? g.CouplingCh1 : g.CouplingCh2;
        grounded.NotGnd = 0;
        g.Door.setCoupling(UserKey{}, channel, grounded);
    }

    // The searches must start from defaults with no leftover corrections, because Set_DACs adds
    // all these offsets together and an old one would be measured into the new result.
    g.CalOffsets = CalOffsetSet{};
    g.CalTrigger = InstrumentGlobals().CalTrigger;
    g.CalPositions = InstrumentGlobals::kDefaultCalPositions;
    g.RangeOffsCh1 = g.RangeOffsCh2 = 0;
    g.TimeOffsCh1 = g.TimeOffsCh2 = 0;
    g.PosOffsCh1 = g.PosOffsCh2 = 0;
    // Gives finish valid offsets from the start; measure replaces them once the 15 V/div search is
    // done.
    m_savedOffs1 = g.CalOffsets.offs_1;
    m_savedOffs2 = g.CalOffsets.offs_2;

    m_w.pressTimeDiv(QStringLiteral("1ms"));
    m_w.pressVoltsDiv(1, QStringLiteral("15V"));
    m_w.pressVoltsDiv(2, QStringLiteral("15V"));
}

std::pair<int, int> Calibration::shortRead()
{
    const auto means = m_hw.ReadBytes();
    if (!means)
        throw CommError{};
    // Both means arrive in one value, CH1 in the low byte and CH2 above it: 0x8179 gives 121 for
    // CH1 and 129 for CH2.
    return {*means & 0xFF, *means >> 8};
}

// Moves both values one step per reading towards a raw mean of 128, down when the mean is above it
// and up when below. A pass counts as unchanged only when both channels read exactly 128, so one
// channel still moving restarts the count for both. At most `limit` steps are possible, and
// reaching the limit is not an error here: the caller's limit check judges the value.
void Calibration::centreShort(int32_t &v1, int32_t &v2, int limit, int unchangedNeeded)
{
    int unchanged = 0;
    for (int i = 0; i < limit; ++i) {
        m_hw.Set_DACs();
        const auto [m1, m2] = shortRead();
        const int32_t before1 = v1, before2 = v2;
        if (m1 > 128)
            --v1;
        else if (m1 < 128)
            ++v1;
        if (m2 > 128)
            --v2;
        else if (m2 < 128)
            ++v2;
        unchanged = (v1 == before1 && v2 == before2) ? unchanged + 1 : 0;
        if (unchanged >= unchangedNeeded)
            break;
    }
}

// Sums samples 100 to 199 of the channel's half of the buffer, so limits of 12500 and 12700 mean
// an average between 125 and 127. The direction is the reverse of centreShort: a high sum raises
// the value. It ends after two passes in a row without a change, or after 51 passes.
void Calibration::centreFull(int channel, int32_t &value, int32_t lower, int32_t upper)
{
    const int base = channel == 1 ? InstrumentGlobals::kHalf : 0;
    int unchanged = 0;
    for (int i = 0; i < 51 && unchanged < 2; ++i) {
        m_hw.Set_DACs();
        if (!m_w.limitedSingle(ScopeHardware::kReadBytesTimeoutMs))
            throw CommError{};
        // A short buffer would be read past its end below, so it counts as a lost connection.
        if (m_g.Samples.size() < InstrumentGlobals::kSampleCount)
            throw CommError{};
        int64_t sum = 0;
        for (int s = 100; s <= 199; ++s)
            sum += m_g.Samples[base + s];
        const int32_t before = value;
        if (sum > upper)
            ++value;
        else if (sum < lower)
            --value;
        unchanged = value == before ? unchanged + 1 : 0;
    }
}

// Once set, m_failed stays set for the run; measuring goes on so that the report covers the
// remaining values too.
void Calibration::report(int index, int32_t value, bool ok)
{
    m_report.append(resultLine(index, value, ok));
    if (!ok)
        m_failed = true;
}

void Calibration::measure()
{
    InstrumentGlobals &g = m_g;
    CalOffsetSet &c = g.CalOffsets;

    // Step 1: the offset DACs at 15 V/div.
    centreShort(c.offs_1, c.offs_2, 101, 1);
    centreFull(1, c.offs_1, 12500, 12700);
    centreFull(2, c.offs_2, 12500, 12700);
    report(0, c.offs_1, offsetOk(c.offs_1));
    report(1, c.offs_2, offsetOk(c.offs_2));
    // Kept aside because the position and trigger part below sets both offsets to 0; finish puts
    // them back.
    m_savedOffs1 = c.offs_1;
    m_savedOffs2 = c.offs_2;

    // Steps 2 to 4: the range corrections.
    struct RangeStep
    {
        // Caption of the button to press; the time-base table stores its time captions here as
        // well.
        const char *volts;
        int32_t CalOffsetSet::*ch1;
        int32_t CalOffsetSet::*ch2;
        bool full;
    };
    const RangeStep ranges[] = {
        {"5V", &CalOffsetSet::v5_offs1, &CalOffsetSet::v5_offs2, false},
        {"15mV", &CalOffsetSet::v15mv_offs1, &CalOffsetSet::v15mv_offs2, false},
        {"5mV", &CalOffsetSet::v5mv_offs1, &CalOffsetSet::v5mv_offs2, true},
    };
    int line = 2;
    for (const RangeStep &r : ranges) {
        m_w.pressVoltsDiv(1, QString::fromLatin1(r.volts));
        m_w.pressVoltsDiv(2, QString::fromLatin1(r.volts));
        // Searching from 0 on top of the 15 V/div offset makes the result a pure correction, which
        // may be negative.
        g.RangeOffsCh1 = g.RangeOffsCh2 = 0;
        centreShort(g.RangeOffsCh1, g.RangeOffsCh2, 51, 1);
        if (r.full) {
            centreFull(1, g.RangeOffsCh1, 12600, 12800);
            centreFull(2, g.RangeOffsCh2, 12600, 12800);
        }
        c.*r.ch1 = g.RangeOffsCh1;
        c.*r.ch2 = g.RangeOffsCh2;
        report(line++, g.RangeOffsCh1, correctionOk(g.RangeOffsCh1));
        report(line++, g.RangeOffsCh2, correctionOk(g.RangeOffsCh2));
    }

    // Steps 5 to 7: the time-base corrections at 15 V/div.
    const RangeStep times[] = {
        {"20us", &CalOffsetSet::f20us_offs1, &CalOffsetSet::f20us_offs2, false},
        {"10us", &CalOffsetSet::f10us_offs1, &CalOffsetSet::f10us_offs2, false},
        {"5us", &CalOffsetSet::f5us_offs1, &CalOffsetSet::f5us_offs2, false},
    };
    m_w.pressVoltsDiv(1, QStringLiteral("15V"));
    m_w.pressVoltsDiv(2, QStringLiteral("15V"));
    for (const RangeStep &t : times) {
        m_w.pressTimeDiv(QString::fromLatin1(t.volts));
        // The search runs in the range offsets although the result is a time-base correction. The
        // time offsets stay 0, since Set_DACs would add them to the same sum and also shift the
        // trigger DAC.
        g.RangeOffsCh1 = g.RangeOffsCh2 = 0;
        g.TimeOffsCh1 = g.TimeOffsCh2 = 0;
        centreShort(g.RangeOffsCh1, g.RangeOffsCh2, 201, 2);
        c.*t.ch1 = g.RangeOffsCh1;
        c.*t.ch2 = g.RangeOffsCh2;
        report(line++, g.RangeOffsCh1, correctionOk(g.RangeOffsCh1));
        report(line++, g.RangeOffsCh2, correctionOk(g.RangeOffsCh2));
    }

    // Position and trigger points: the offset DAC equals the position value.
    m_w.pressTimeDiv(QStringLiteral("50us"));
    // With every other part of the sum at 0, the offset DAC receives exactly the position value,
    // which is what calAd has to record.
    c.offs_1 = c.offs_2 = 0;
    g.RangeOffsCh1 = g.RangeOffsCh2 = 0;
    g.TimeOffsCh1 = g.TimeOffsCh2 = 0;
    for (int channel = 1; channel <= 2; ++channel) {
        g.Door.setTrigSource(UserKey{}, channel == 1 ? 16 : 0);
        g.TrigDac = 0;
        g.Door.setTrigOff(UserKey{}, 64);
        g.Door.setTrigEdge(UserKey{}, 32);
        (channel == 1 ? g.PosOffsCh1 : g.PosOffsCh2) = 0;
        const int first = channel == 1 ? TrgCh1Min : TrgCh2Min;
        const int middle = channel == 1 ? TrgCh1Mid : TrgCh2Mid;
        const int high = channel == 1 ? TrgCh1Max : TrgCh2Max;

        // The levels must be taken from low to high. Neither the position nor TrigDac returns to 0
        // between them, so each search climbs on from where the previous one stopped. The point
        // indexes are 1 for low, 0 for middle and 2 for high.
        positionLevel(channel, 1, 32, 32);
        g.CalTrigger[first] = triggerSearch(32, 0);
        report(line++, g.CalTrigger[first], triggerLowOk(g.CalTrigger[first]));
        g.Door.setTrigOff(UserKey{}, 64);
        g.Door.setTrigEdge(UserKey{}, 32);
        m_hw.Set_DACs();

        positionLevel(channel, 0, 128, 128);
        g.CalTrigger[middle] = triggerSearch(32, 0);
        report(line++, g.CalTrigger[middle], triggerMiddleOk(g.CalTrigger[middle], g.CalTrigger[first]));
        g.Door.setTrigOff(UserKey{}, 64);
        g.Door.setTrigEdge(UserKey{}, 32);

        positionLevel(channel, 2, 223, 224);
        g.CalTrigger[high] = triggerSearch(32, 0);
        report(line++, g.CalTrigger[high], triggerHighOk(g.CalTrigger[high], g.CalTrigger[middle]));
    }

    // EXT: the trigger stays on and the edge left by the last search comes
    // first (the instrument inverts EXT's edge bit).
    g.TrigDac = 0;
    // Loads the 0 while a channel is still the source; after the switch to EXT, Set_DACs writes
    // the trigger value to another DAC channel.
    m_hw.Set_DACs();
    g.Door.setTrigSource(UserKey{}, 1);
    // triggerSearch leaves out its first reset for EXT, so it is done here.
    m_hw.Resetoi_220();
    g.CalTrigger[TrgExtMid] = triggerSearch(0, 32);
    report(line++, g.CalTrigger[TrgExtMid], triggerExtOk(g.CalTrigger[TrgExtMid]));
}

// Raises the position until the channel's mean reaches upTarget, then lowers it while the mean is
// above downTarget. With both targets at 32, an overshoot to 34 is stepped back until the mean is
// 32 or less. The ramp always moves at least one step up. Position 255 ends either loop: on the
// way down it is reached by wrapping from 0. The last reading and its position are stored as a
// pair.
void Calibration::positionLevel(int channel, int point, int upTarget, int downTarget)
{
    InstrumentGlobals &g = m_g;
    int32_t &pos = channel == 1 ? g.PosOffsCh1 : g.PosOffsCh2;
    auto mean = [&] {
        m_hw.Set_DACs();
        const auto [m1, m2] = shortRead();
        return channel == 1 ? m1 : m2;
    };
    int m;
    do {
        pos = (pos + 1) % 256;
        m = mean();
    } while (m < upTarget && pos != 255);
    while (m > downTarget) {
        pos = (pos + 255) % 256;
        m = mean();
        if (pos == 255)
            break;
    }
    g.calPos(channel, point) = m;
    g.calAd(channel, point) = pos;
}

// Climbs from the current TrigDac until Read_trigg returns 16, switches the edge and descends
// until it returns 16 again; the mean of both points cancels the gap between the two directions.
// The ends 255 and 0 stop a search that finds no trigger. TrigDac stays at the lower point for the
// next level.
int32_t Calibration::triggerSearch(uint8_t firstEdge, uint8_t secondEdge)
{
    InstrumentGlobals &g = m_g;
    g.Door.setTrigOff(UserKey{}, 0);
    g.Door.setTrigEdge(UserKey{}, firstEdge);
    if (g.TrigSource != 1)
        m_hw.Resetoi_220();
    do {
        g.TrigDac = static_cast<uint8_t>(g.TrigDac + 1);
        m_hw.Set_DACs();
    } while (g.TrigDac != 255 && m_hw.Read_trigg() != 16);
    const int up = g.TrigDac;

    g.Door.setTrigEdge(UserKey{}, secondEdge);
    // The new edge has to reach the instrument before the reset, or the descent would begin with
    // the old one.
    m_hw.Set_DACs();
    m_hw.Resetoi_220();
    do {
        g.TrigDac = static_cast<uint8_t>(g.TrigDac - 1);
        m_hw.Set_DACs();
    } while (g.TrigDac != 0 && m_hw.Read_trigg() != 16);
    return triggerMean(up, g.TrigDac);
}

void Calibration::finish(bool completed)
{
    InstrumentGlobals &g = m_g;
    g.TrigDac = 0;
    g.PosOffsCh1 = g.PosOffsCh2 = 0;
    // Only a completed run needs this, because measure left the offsets at 0. After a CommError
    // calibrate has already restored the earlier ones.
    if (completed) {
        g.CalOffsets.offs_1 = m_savedOffs1;
        g.CalOffsets.offs_2 = m_savedOffs2;
    }
    g.RangeOffsCh1 = g.RangeOffsCh2 = 0;
    g.TimeOffsCh1 = g.TimeOffsCh2 = 0;
    m_hw.Set_DACs();
    g.Door.setTrigOff(UserKey{}, 64);
    g.Door.setTrigSource(UserKey{}, 16);
    g.Door.setTrigEdge(UserKey{}, 32);
    m_w.press(Button::EdgeRising);

    m_w.setCalibrating(false);
    m_w.applyTriggerLevel();
    m_w.press(Button::Dc1);
    m_w.press(Button::Dc2);
    m_w.pressVoltsDiv(1, QStringLiteral("15V"));
    m_w.pressVoltsDiv(2, QStringLiteral("15V"));
    m_w.pressTimeDiv(QStringLiteral("1ms"));

    // Calling an empty std::function would throw, so a missing receiver is skipped.
    if (onReport)
        onReport(m_report);
    const QString log = QDir::current().absoluteFilePath(QString::fromLatin1(kLogName));
    const bool written = rt::writeLines(log, m_report);

    m_w.redrawScreen();
    g.Calibrating = false;
    // Shown in addition to the outcome below: a log that cannot be written does not change the
    // result of the calibration.
    if (!written)
        m_w.calibrationMessage(QStringLiteral("Unable to write to %1").arg(log), true, 125, 200);
    if (!completed)
        m_w.calibrationMessage(QString::fromLatin1(kCommErrorText), true, 125, 200);
    else if (m_failed)
        m_w.calibrationMessage(QString::fromLatin1(kFailedText), true, 125, 200);
    else
        m_w.calibrationMessage(QString::fromLatin1(kDoneText), false, 180, 200);
}
