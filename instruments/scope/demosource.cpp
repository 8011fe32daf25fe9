/*
 * Simulates the scope's inputs from tables of 300 entries. buildBaseTables() has to run first;
 * scale() then turns two of the base waves into the CH1 and CH2 display tables. trigger() searches
 * one of these for a crossing and leaves the start entry, step and repeat count, which read() uses
 * to fill the record. A change of range, position or time base needs scale() again before the next
 * trigger().
 */
#include "demosource.h"

#include "channels.h"
#include "globals.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Start offsets of the six tables, kPeriod entries each, inside m_tables.
constexpr int kCh1 = 0;
constexpr int kCh2 = 300;
constexpr int kB3 = 600;
constexpr int kB1 = 900;
constexpr int kB2 = 1200;
constexpr int kB4 = 1500;

int16_t rounded(double v)
{
    return static_cast<int16_t>(rt::roundHalfEven(v));
}

int16_t toByte(int v)
{
    return static_cast<int16_t>(std::clamp(v, 0, 255));
}

// Entries advanced per sample group and samples per entry at a time base.
std::pair<int, int> paceFor(int64_t k)
{
    // k is TimeValue * 0.004, rounded. 2000 gives 8, so each entry is held for 50 samples; 500
    // gives 2, so four entries are passed per sample.
    switch (k) {
    case 0:
    case 1:
        return {2, 1};
    case 2:
        return {4, 1};
    case 4:
        return {8, 1};
    case 8:
        return {1, 50};
    case 20:
        return {1, 20};
    case 40:
        return {1, 10};
    case 80:
        return {1, 5};
    case 200:
        return {1, 2};
    case 400:
        return {1, 1};
    default:
        break;
    }
    // 2ms and slower: one entry per 400 units of k.
    if (k >= 800)
        return {static_cast<int>(std::min<int64_t>(k / 400, DemoSource::kPeriod)), 1};
    return {1, 1};
}

} // namespace

DemoSource::DemoSource(Random random)
{
    setRandom(std::move(random));
}

void DemoSource::setRandom(Random random)
{
    // Bits left over from the former engine must not mix into the new sequence.
    m_bitsLeft = 0;
    if (random) {
        m_random = std::move(random);
        // Whether m_engine holds a value decides which source random() uses, so exactly one of the
        // two is kept.
        m_engine.reset();
        return;
    }
    m_random = {};
    m_engine.emplace(std::random_device{}());
}

int DemoSource::random()
{
    if (!m_engine)
        return m_random() != 0 ? 1 : 0;
    if (m_bitsLeft == 0) {
        m_bits = static_cast<uint32_t>((*m_engine)());
        m_bitsLeft = 16;
    }
    const int bit = static_cast<int>(m_bits & 1u);
    m_bits >>= 1;
    --m_bitsLeft;
    return bit;
}

void DemoSource::buildBaseTables()
{
    const double pi = std::numbers::pi;
    for (int i = 0; i < kPeriod; ++i) {
        const double x = i / 300.0;
        m_tables[kB1 + i] = rounded(3000 * std::sin(2 * pi * x + pi / 9) + 2000);
        // Mixes 4, 5 and 6 cycles per table, which makes a five-cycle wave whose strength swells
        // and fades once.
        m_tables[kB2 + i] =
            rounded(1000 * std::sin(8 * pi * x) + 3000 * std::sin(10 * pi * x) + 1000 * std::sin(12 * pi * x));
        // Odd harmonics 1 to 9 weighted by 1/n, an approximation of a square wave.
        m_tables[kB3 + i] =
            rounded(5000 * (std::sin(2 * pi * x) + std::sin(6 * pi * x) / 3 + std::sin(10 * pi * x) / 5 +
                            std::sin(14 * pi * x) / 7 + std::sin(18 * pi * x) / 9));
        m_tables[kB4 + i] = rounded(3000 * std::sin(10 * pi * x) + 3000);
    }
}

const char *DemoSource::label(int32_t timeValue)
{
    return timeValue >= 2000 ? "DEMO 1" : "DEMO 2";
}

void DemoSource::scale(int position1, int position2, uint8_t att1, uint8_t att2, int32_t timeValue)
{
    // A position step moves the zero by two counts, so position 10 puts it at 108. A base value of
    // 6000 at divisor 500 then gives 12 + 108 = 120. Far positions leave the byte range, hence
    // toByte().
    const int o1 = 128 - 2 * position1;
    const int o2 = 128 - 2 * position2;
    const int d1 = demoDivisor(att1);
    const int d2 = demoDivisor(att2);
    const bool slow = timeValue >= 2000;
    for (int i = 0; i < kPeriod; ++i) {
        // C++ division truncates toward zero, as the instrument's div does.
        m_tables[kCh1 + i] = toByte(m_tables[(slow ? kB1 : kB4) + i] / d1 + o1);
        m_tables[kCh2 + i] = toByte(m_tables[(slow ? kB3 : kB2) + i] / d2 + o2);
    }
}

void DemoSource::trigger(const InstrumentGlobals &g, uint8_t demoTrigLevel)
{
    const int64_t k = static_cast<int64_t>(std::trunc(g.TimeValue * 0.004 + 0.5));
    const auto [step, repeat] = paceFor(k);
    DemoStep = step;
    DemoRepeat = repeat;

    const int table = g.TrigSource == 16 ? kCh1 : kCh2;
    // Drawn ahead of the early returns, so each poll takes one value whichever way it ends.
    const int r = random();
    if (g.TrigOff != 0) {
        // Free running: the start follows DemoPhase, which read() moves by 10 each time, so the
        // trace drifts.
        DemoStart = DemoPhase;
        DemoTrigReady = 1;
        return;
    }
    if (g.TrigSource == 1) {
        // No external signal in the demo: it waits until stopped.
        DemoTrigReady = 0;
        return;
    }
    int level = demoTrigLevel;
    // At 0 or 255 no sample can lie beyond the level, so nothing triggers. Noise would turn 0 into
    // 1 and let a step from 0 to 2 trigger.
    if (level != 0 && level != 255)
        level += r;
    const bool rising = g.TrigEdge == 32;
    // The table is one period of a repeating signal: a crossing that
    // straddles its end is found in the next period, so a level the trace
    // crosses always triggers.
    bool armed = false;
    int found = -1;
    for (int c = 0; c < 2 * kPeriod - 1; ++c) {
        const int v = static_cast<uint8_t>(m_tables[table + c % kPeriod]);
        if (!armed) {
            // Both comparisons are strict: a sample equal to the level neither arms nor fires.
            armed = rising ? v < level : v > level;
        } else if (rising ? v > level : v < level) {
            found = c % kPeriod;
            break;
        }
    }
    if (found < 0) {
        DemoTrigReady = 0;
        return;
    }
    int p = (found + 1) % kPeriod;
    // Walks back from the entry after the crossing, so that it lands about 1024 samples into the
    // record. With a repeat of 50 that is 20 steps, or 1000 samples.
    for (int n = 0; n < 1024 / DemoRepeat; ++n) {
        p -= DemoStep;
        while (p < 0)
            p += kPeriod;
    }
    DemoStart = p;
    DemoTrigReady = 1;
}

void DemoSource::read(InstrumentGlobals &g)
{
    if (g.FftRestart) {
        g.VecAvgRestart = 3;
        g.VecAvgWeight = 0.5;
        g.VecAvgKeep = 0.5;
    }
    DemoPhase += 10;
    if (DemoPhase >= kPeriod)
        DemoPhase = 0;
    std::vector<int32_t> &target = g.SpectrumMode ? g.SpectrumSamples : g.Samples;
    // DemoRepeat is a public field, and a zero would divide by zero below.
    const int repeat = std::max(1, DemoRepeat);
    int p = DemoStart;
    int out = 0;
    for (int n = 0; n < 4096 / repeat; ++n) {
        if (p >= kPeriod || p < 0)
            p = 0;
        // 4096 need not divide evenly: with a repeat of 50, 81 steps write 4050 samples per
        // channel and the tail keeps its old contents. Entry 4004, the last that AUTOSET reads, is
        // still covered.
        for (int j = 0; j < repeat && out < InstrumentGlobals::kHalf; ++j, ++out) {
            target[out] = m_tables[kCh2 + p];
            target[InstrumentGlobals::kHalf + out] = m_tables[kCh1 + p];
        }
        p += DemoStep;
    }
    if (!g.SpectrumMode)
        return;
    // A given random function is called once per sample, so a test can count on the sequence.
    if (!m_engine) {
        for (auto &v : target)
            v += random();
        return;
    }
    // The same bits as random() gives, without a call for each.
    for (auto &v : target) {
        if (m_bitsLeft == 0) {
            m_bits = static_cast<uint32_t>((*m_engine)());
            m_bitsLeft = 16;
        }
        v += static_cast<int32_t>(m_bits & 1u);
        m_bits >>= 1;
        --m_bitsLeft;
    }
}
