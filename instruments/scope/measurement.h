#pragma once

// The oscilloscope's measurements, without a window: the number text of
// every readout, the pulse-timing routines behind the waveform parameters,
// the parameter rows of one channel, the RMS readout and the spectrum span
// text. Everything works on the raw 8-bit samples of the last acquisition,
// 32 counts per vertical division, time in sample steps.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// ---- Scales ----

// Unit and volts/div (in that unit) of an attenuator code; none for a code
// outside the table.
struct ChannelScale
{
    QString unit; // "mV" or "V"
    double voltsDiv = 0.0;
};
std::optional<ChannelScale> channelScale(uint8_t attCode);

// Sample rate of a time-base code in its unit ("Hz", "kHz", "MHz"); the
// 1GS/s mode is 1000 "MHz" whatever the code. None for a code outside the
// table.
struct SampleRate
{
    double rate = 0.0;
    QString unit;
};
std::optional<SampleRate> sampleRateFor(uint8_t timeCode, bool gsMode);

// The display text of a measured value (muunna). `range` is the volts/div
// for voltages (at most 99) or 100 for every other kind of value.
QString muunna(double value, double range);

// The spectrum span text for a TimeValue; empty for none of the table's.
QString spanTextFor(int32_t timeValue);

// ---- Pulse timing ----

// One channel's 4096 samples, each held to 0..255 (the histograms index by
// value). Built from the acquisition buffer at the channel's offset; what
// the buffer lacks counts as 0.
using ChannelSamples = std::array<int32_t, 4096>;
ChannelSamples channelSamples(const std::vector<int32_t> &buffer, int offset);

// The sample-level routines of the waveform parameters. They share one run
// histogram, cleared by each call, so one object serves one measurement at
// a time.
class PulseTiming
{
public:
    struct Widths
    {
        int32_t span = 0;
        int32_t sum = 0;
        // 0: no usable pair of crossings; -1: crossings but no run of 3 or
        // more; else the number of counted runs.
        int32_t count = 0;
    };

    // Weight of a level c steps from the middle (1 at the middle) for a
    // spread of max - min: about 100 there, about 300 at the extremes.
    static int64_t levelWeight(int c, int32_t spread);
    // Top and base level of a pulse waveform; max > min.
    static void high_low(const ChannelSamples &s, int32_t max, int32_t min, int32_t &high, int32_t &low);
    // Typical edge duration between the two levels in sample steps; -1 when
    // no edge pair is found, 0 when none could be timed (1 at TimeValue 250
    // for a band wider than 10 counts).
    int32_t risetime(const ChannelSamples &s, int32_t lowLevel, int32_t highLevel, int32_t timeValue);
    int32_t falltime(const ChannelSamples &s, int32_t lowLevel, int32_t highLevel, int32_t timeValue);
    // Statistics of the stretches above (p) or below (n) the level.
    Widths p_width(const ChannelSamples &s, int32_t level);
    Widths n_width(const ChannelSamples &s, int32_t level);

private:
    int32_t edge(const ChannelSamples &s, int32_t lowLevel, int32_t highLevel, int32_t timeValue, bool rising);
    Widths width(const ChannelSamples &s, int32_t level, bool above);
    // The mean length of the runs in the upper quarter of the lengths found
    // (entries 3..4095); m is 2 when none.
    int32_t longestRun() const;

    std::array<int32_t, 4097> m_runs{};
};

// ---- Waveform parameters of one channel ----

// Grid rows of the "Waveform Parameters" window.
inline constexpr int kParamRows = 23; // 0..22
inline constexpr int kPhaseRow = 22;

struct ChannelMeasureInput
{
    ChannelSamples samples{};
    uint8_t attCode = 11;
    int32_t zeroRef = 127; // 255 minus the zero level in use
    uint8_t timeCode = 0x58;
    int32_t timeValue = 100000;
    bool gsMode = false;
    bool demoMode = false;
    // Position of the strongest spectrum line in bins; none when not known.
    std::function<std::optional<double>()> fftFreq;
};

// Rows 1..21 of one column, for the rows ticked in `ticked` (index = row);
// an unticked row and row 14 get the empty text. Entries 0 and 22 stay
// empty.
std::array<QString, kParamRows> measureChannel(const ChannelMeasureInput &in, const std::array<bool, kParamRows> &ticked,
                                               PulseTiming &timing);

// ---- RMS readout ----

struct RmsInput
{
    const std::vector<int32_t> *samples = nullptr; // CH2 at 0.., CH1 at 4096..
    uint8_t attCh1 = 11;
    uint8_t attCh2 = 11;
    bool ch1On = true;
    bool mathSum = false;  // CH1+CH2 shown as one trace
    bool mathDiff = false; // CH1-CH2 shown as one trace
};

struct RmsResult
{
    double rmsVolts = 0.0;
    double dcVolts = 0.0;
    double rmsCounts = 0.0;
    int32_t dcMeanCounts = 0;
    bool math = false; // a math trace was measured; the scale below is set
    double mathMvDivCh1 = 0.0;
    double mathMvDivCh2 = 0.0;
    double mathRatio = 1.0;
    QString rmsReadout; // "Vrms: ..." with its unit
    QString dbmReadout; // "...dBm"
};

// The RMS, DC and dBm values of the displayed channel or math trace; none
// for an attenuator code outside the table (nothing is measured then).
std::optional<RmsResult> computeRms(const RmsInput &in);
