#pragma once

// The recorder's time bases, its demo source and the position arithmetic:
// the tables the window's handlers read, kept free of widgets.

#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace recorder {

struct TimeBase
{
    const char *caption; // "2000s" .. "20ms"
    int interval; // ms between samples
    int resolution; // ms asked of the timer
    int timeScale; // RecTimeScale: 50 x the sample interval in ms
    double stepBase; // RecStepBase: samples per 2-pixel step
    const char *rate; // RecRateText
};

const std::array<TimeBase, 16> &timeBases();
// The time base of a caption; null for an unknown one.
const TimeBase *timeBaseOf(const QString &caption);

// RecDemoStep for a time scale; current when the scale is none of the table's.
int demoStepFor(int timeScale, int current);
// The demo output's divisor for an attenuator code; 1 for an unknown code,
// so nothing ever divides by zero.
int demoDivisor(int attenuatorCode);
// PosOffsCh: the position kept so that the DAC sum stays within 0..255.
// rangeSum: offs + range offset + time offset of the channel.
int positionOffset(int position, int rangeSum);

// The demo table: entries 0..299 the CH1 output, 300..599 CH2's, 600..899
// the CH2 source (three sines), 900..1199 the CH1 source (a triangle).
class DemoSource
{
public:
    DemoSource();
    // tee_demo: derives both outputs for the channels' attenuators and
    // positions (-128..127).
    void derive(int attCh1, int positionCh1, int attCh2, int positionCh2);
    // LueDemo: the sample pair (CH1, CH2) at the byte offset pos within a
    // 600-byte block, then pos advanced by step entries (16-bit, as kept).
    std::pair<int, int> next(uint16_t &pos, uint16_t step) const;
    int16_t entry(int i) const { return m_table[size_t(i)]; }

private:
    std::array<int16_t, 1200> m_table{};
};

} // namespace recorder
