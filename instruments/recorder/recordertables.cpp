/*
 * Supplies the recorder's time bases, the limit that keeps a position within the DAC's range, and
 * the samples of the demo mode. The demo source builds two fixed waveforms once, derives a scaled
 * and shifted output from each for the current attenuators and positions, and then hands out pairs
 * from those outputs. derive() has to run again after an attenuator or position changes, because
 * next() only reads what it left.
 */
#include "recordertables.h"

#include <cmath>
#include <numbers>

namespace recorder {

const std::array<TimeBase, 16> &timeBases()
{
    // The rows keep the order of the window's buttons, which use the row number as index. Interval
    // times stepBase is the time of 2 pixels: for "1s" 10 ms x 6.25 = 62.5 ms, which makes 1 s in
    // 32 pixels. Below "1s" the interval stays at 10 ms and stepBase shrinks instead.
    static const std::array<TimeBase, 16> table{{
        {"2000s", 20000, 10, 1000000, 6.25, "1S/20s"},
        {"1000s", 10000, 10, 500000, 6.25, "1S/10s"},
        {"500s", 5000, 10, 250000, 6.25, "1S/5s"},
        {"200s", 2000, 10, 100000, 6.25, "1S/2s"},
        {"100s", 1000, 10, 50000, 6.25, "1S/s"},
        {"50s", 500, 10, 25000, 6.25, "2S/s"},
        {"20s", 200, 10, 10000, 6.25, "5S/s"},
        {"10s", 100, 10, 5000, 6.25, "10S/s"},
        {"5s", 50, 10, 2500, 6.25, "20S/s"},
        {"2s", 20, 10, 1000, 6.25, "50S/s"},
        {"1s", 10, 2, 500, 6.25, "100S/s"},
        {"0.5s", 10, 2, 500, 3.125, "100S/s"},
        {"0.2s", 10, 2, 500, 1.25, "100S/s"},
        {"0.1s", 10, 2, 500, 0.625, "100S/s"},
        {"50ms", 10, 2, 500, 0.3125, "100S/s"},
        {"20ms", 10, 2, 500, 0.125, "100S/s"},
    }};
    return table;
}

const TimeBase *timeBaseOf(const QString &caption)
{
    for (const TimeBase &t : timeBases())
        if (caption == QLatin1String(t.caption))
            return &t;
    return nullptr;
}

int demoStepFor(int timeScale, int current)
{
    static const std::pair<int, int> steps[] = {{1, 1},       {2, 2},       {5, 4},       {10, 10},    {20, 20},
                                                {50, 40},     {100, 100},   {200, 200},   {500, 400},  {1000, 1000},
                                                {2000, 2000}, {5000, 4000}, {10000, 10000}, {20000, 20000}};
    // This is the scale divided by 500, rounded: 500 gives 1 and step 1, 2500 gives 5 and step 4.
    const int k = int(std::trunc(timeScale * 0.002 + 0.5));
    for (auto [scale, step] : steps)
        if (k == scale)
            return step;
    return current;
}

int demoDivisor(int code)
{
    switch (code) {
    case 6:
    case 22:
        return 1;
    case 14:
        return 5;
    case 30:
        return 15;
    case 13:
        return 50;
    case 29:
        return 150;
    case 11:
        return 500;
    case 27:
        return 1500;
    default:
        return 1;
    }
}

int positionOffset(int position, int rangeSum)
{
    // Only the low byte of rangeSum counts. With 200 and position 100 the sum is 300, so 55 is
    // returned and the sum becomes 255; with 50 and -100 it is -50, so -50 is returned and the sum
    // becomes 0.
    const int s = (rangeSum & 255) + position;
    if (s > 255)
        return position - s + 255;
    if (s < 0)
        return position - s;
    return position;
}

DemoSource::DemoSource()
{
    const double pi = std::numbers::pi;
    int sum = 0;
    for (int i = 0; i < 300; ++i) {
        const double t = 2 * pi * i / 300;
        m_table[size_t(600 + i)] =
            int16_t(std::nearbyint(3000 * std::sin(t) + 1500 * std::sin(2 * t + pi / 2) + 1000 * std::sin(3 * t + pi)));
        // The triangle falls over the first half of the block (the sine's
        // zero at 150 included) and rises over the rest; going by the index
        // keeps it the same on every machine.
        sum += i <= 150 ? -50 : 50;
        // The triangle runs from -50 down to -7550 at index 150 and back up to -100 at 299, so the
        // block repeats without a jump.
        m_table[size_t(900 + i)] = int16_t(sum);
    }
    // Fills both outputs, so next() has samples before the first derive() from outside.
    derive(11, 0, 11, 0);
}

void DemoSource::derive(int attCh1, int positionCh1, int attCh2, int positionCh2)
{
    auto fill = [this](int out, int source, int att, int position) {
        const int divisor = demoDivisor(att);
        const int offset = 2 * position + 128;
        for (int i = 0; i < 300; ++i) {
            // Position 0 centres the trace on 128 and each position step moves it by two. With
            // code 11 the triangle's -7550 becomes -15 + 128 = 113. The limits keep the value
            // within a byte, so the mask in next() does not change it.
            int v = m_table[size_t(source + i)] / divisor + offset;
            if (v <= 0)
                v = 0;
            else if (v >= 256)
                v = 255;
            m_table[size_t(out + i)] = int16_t(v);
        }
    };
    // Only entries 0..599 are written; the sources behind them stay intact, so deriving again
    // starts from the full waveform.
    fill(0, 900, attCh1, positionCh1);
    fill(300, 600, attCh2, positionCh2);
}

std::pair<int, int> DemoSource::next(uint16_t &pos, uint16_t step) const
{
    // An entry takes two bytes, so 600 bytes are the 300 entries of one output: offset 598 reads
    // entry 299 for CH1 and 599 for CH2.
    while (pos >= 600)
        pos = uint16_t(pos - 600);
    const int ch2 = m_table[size_t((pos + 600) / 2)] & 0xff;
    const int ch1 = m_table[size_t(pos / 2)] & 0xff;
    pos = uint16_t(pos + 2 * step);
    return {ch1, ch2};
}

} // namespace recorder
