#pragma once

// The demo signal source: without hardware the oscilloscope simulates its
// two inputs from four one-period base waveforms, scaled into 8-bit display
// tables for the current ranges and positions, a simulated trigger that
// finds a crossing in the trigger source's table, and a read-out that fills
// the sample buffer from the tables at the time base's pace.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

struct InstrumentGlobals;

class DemoSource
{
public:
    static constexpr int kPeriod = 300;
    // Uniform 0 or 1; tests give a fixed one.
    using Random = std::function<int()>;

    explicit DemoSource(Random random = {});
    void setRandom(Random random);

    // tee_demo_taulut: the four base waveforms B1..B4.
    void buildBaseTables();
    // tee_demo: the CH1 and CH2 display tables for the positions (-128..127)
    // and attenuator codes; slow time bases (TimeValue >= 2000) show B1/B3,
    // the fast ones B4/B2.
    void scale(int position1, int position2, uint8_t att1, uint8_t att2, int32_t timeValue);
    // "DEMO 1" on the slow time bases, else "DEMO 2".
    static const char *label(int32_t timeValue);
    // triggaa_demo: one poll of the simulated trigger.
    void trigger(const InstrumentGlobals &g, uint8_t demoTrigLevel);
    // luedemo: one simulated read-out into Samples (SpectrumSamples in
    // spectrum mode).
    void read(InstrumentGlobals &g);

    // The six tables of the work block: CH1 and CH2 display, B3, B1, B2, B4.
    const std::array<int16_t, 6 * kPeriod> &tables() const { return m_tables; }
    int16_t ch1(int i) const { return m_tables[i]; }
    int16_t ch2(int i) const { return m_tables[kPeriod + i]; }

    int DemoPhase = 0;
    int DemoStart = 0;
    int DemoStep = 1;
    int DemoRepeat = 1;
    uint16_t DemoTrigReady = 0;

private:
    int random();

    Random m_random;
    // The noise when no test gives one: an engine of our own, its bits taken
    // sixteen a call (a spectrum record takes a bit a sample, 8192 of them).
    std::optional<std::minstd_rand> m_engine;
    uint32_t m_bits = 0;
    int m_bitsLeft = 0;
    std::array<int16_t, 6 * kPeriod> m_tables{};
};
