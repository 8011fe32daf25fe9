// One full read of 4096 sample pairs through the port layer: our read path
// alone against a port that answers a constant, the same with the
// noise-reject history, and the register-level emulator on its own.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/globals.h"

#include "../../tests/instruments/support/vsa220emulator.h"

#include "portio/portio.h"
#include "../../tests/instruments/support/testkeys.h"

#include <benchmark/benchmark.h>

namespace {

// A port that forwards to one the benchmark keeps.
class Forward : public portio::PortIo
{
public:
    explicit Forward(portio::PortIo &p)
        : m_p(p)
    {}
    bool isOpen() const override { return m_p.isOpen(); }
    void write(portio::Register r, uint8_t v) override { m_p.write(r, v); }
    uint8_t read(portio::Register r) override { return m_p.read(r); }

private:
    portio::PortIo &m_p;
};

struct Bench
{
    explicit Bench(portio::PortIo &port)
        : driver([&port](uint16_t, std::string &) { return std::make_unique<Forward>(port); })
        , hw(g, driver)
    {
        g.DemoMode = false;
        driver.applyLptBase(g);
    }
    InstrumentGlobals g;
    PortDriver driver;
    ScopeHardware hw;
};

void runFullReads(benchmark::State &state, Bench &b)
{
    for (auto _ : state) {
        b.hw.LueData_220();
        benchmark::DoNotOptimize(b.g.Samples.data());
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}

void BM_FullReadConstantPort(benchmark::State &state)
{
    portio::NullPort port(true, 0x5A);
    Bench b(port);
    runFullReads(state, b);
}
BENCHMARK(BM_FullReadConstantPort)->Unit(benchmark::kMicrosecond);

// A port whose CH1 and CH2 rise at the trigger point (sample 1025) in every
// frame, so the noise-reject history accepts each one. With `alternate` the
// steepness changes more than fivefold from frame to frame, so every frame
// restarts the history (three slot copies instead of one).
class EdgePort : public portio::PortIo
{
public:
    explicit EdgePort(bool alternate)
        : m_alternate(alternate)
    {}
    bool isOpen() const override { return true; }
    void write(portio::Register r, uint8_t v) override
    {
        if (r == portio::Register::Control)
            m_control = v;
        else if (r == portio::Register::Data && v == 0xFB && ++m_pair == 4096) {
            m_pair = 0;
            ++m_frame;
        }
    }
    uint8_t read(portio::Register r) override
    {
        if (r == portio::Register::Control)
            return m_control;
        if (r != portio::Register::Status)
            return 0xFF;
        // The displayed value is 255 minus the byte read: a falling nibble
        // shows a rising edge. Both nibbles of a byte carry the same value.
        const bool steep = !m_alternate || m_frame % 2 == 0;
        const uint8_t nibble = m_pair < 1025 ? 0x0F : (steep ? 0x00 : 0x0E);
        return static_cast<uint8_t>(nibble << 3);
    }

private:
    bool m_alternate;
    uint8_t m_control = 0;
    int m_pair = 0;
    int64_t m_frame = 0;
};

void runNoiseReject(benchmark::State &state, bool alternate)
{
    EdgePort port(alternate);
    Bench b(port);
    b.g.NoiseReject = true;
    b.g.StopSingle = true;
    held(b.g.TrigOff) = 0;
    runFullReads(state, b);
    // Every frame must have been accepted, or the copy was not timed.
    if (b.g.HistoryFillCount != state.iterations())
        state.SkipWithError("frames were rejected");
    state.counters["accepted"] = static_cast<double>(b.g.HistoryFillCount);
}

void BM_FullReadNoiseReject(benchmark::State &state)
{
    runNoiseReject(state, false);
}
BENCHMARK(BM_FullReadNoiseReject)->Unit(benchmark::kMicrosecond);

void BM_FullReadNoiseRejectRestarting(benchmark::State &state)
{
    runNoiseReject(state, true);
}
BENCHMARK(BM_FullReadNoiseRejectRestarting)->Unit(benchmark::kMicrosecond);

void BM_FullReadSlowConstantPort(benchmark::State &state)
{
    portio::NullPort port(true, 0x5A);
    Bench b(port);
    b.g.LptSlow = true;
    runFullReads(state, b);
}
BENCHMARK(BM_FullReadSlowConstantPort)->Unit(benchmark::kMicrosecond);

// The emulator alone: the same accesses a full read makes, straight to it.
void BM_EmulatorOnly(benchmark::State &state)
{
    testsupport::Vsa220Emulator emu;
    emu.setSignal([](int ch, int address, int) { return static_cast<uint8_t>(ch * 40 + address); });
    Bench b(emu);
    HeldTestAccess::Reset2200(b.hw);
    b.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(b.hw);
    for (auto _ : state) {
        emu.write(portio::Register::Control, 0x02);
        for (int i = 0; i < 4096; ++i) {
            for (uint8_t d : {0xFF, 0xFE, 0xFD, 0xFC}) {
                emu.write(portio::Register::Data, d);
                emu.read(portio::Register::Status);
                benchmark::DoNotOptimize(emu.read(portio::Register::Status));
            }
            emu.write(portio::Register::Data, 0xFB);
        }
        emu.write(portio::Register::Data, 0xFF);
        emu.write(portio::Register::Control, 0x00);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_EmulatorOnly)->Unit(benchmark::kMicrosecond);

// Read path and emulator together, for comparison.
void BM_FullReadThroughEmulator(benchmark::State &state)
{
    testsupport::Vsa220Emulator emu;
    Bench b(emu);
    HeldTestAccess::Reset2200(b.hw);
    b.g.AcqCtrlB = 0;
    HeldTestAccess::Set220(b.hw);
    runFullReads(state, b);
}
BENCHMARK(BM_FullReadThroughEmulator)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
