// The function generator's computation and upload: a table build plus the
// synthesis (with its keep-alive pulses on a port that only counts) for the
// common functions, and the whole-memory upload timer77 through a port that
// only counts (the program's own share; a real port adds one ppdev call per
// write) and through the recording port.

#include "generator/genport.h"
#include "generator/genstate.h"
#include "generator/synthesis.h"
#include "generator/wavetables.h"
#include "hardware/portdriver.h"
#include "scope/globals.h"

#include "portio/portio.h"
#include "portio/recordingport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

class CountingPort : public portio::PortIo
{
public:
    bool isOpen() const override { return true; }
    void write(portio::Register, uint8_t v) override
    {
        ++writes;
        last = v;
    }
    uint8_t read(portio::Register) override { return 0x04; }
    uint64_t writes = 0;
    uint8_t last = 0;
};

struct Bench
{
    explicit Bench(bool recording = false)
        : driver([this, recording](uint16_t, std::string &) -> std::unique_ptr<portio::PortIo> {
            if (recording)
                return std::make_unique<portio::RecordingPort>(counter);
            return std::make_unique<Forward>(counter);
        })
        , port(s, g, driver)
    {
        g.DemoMode = false;
        driver.applyLptBase(g);
        s.GenHardware = 10;
        // Allocated here, so that this call stays outside the timed loops.
        s.allocateTables();
        s.GenOutputOff = false;
    }

    // The driver owns its port; this one forwards to the counter the
    // benchmark reads.
    struct Forward : portio::PortIo
    {
        explicit Forward(CountingPort &c)
            : c(c)
        {}
        bool isOpen() const override { return true; }
        void write(portio::Register r, uint8_t v) override { c.write(r, v); }
        uint8_t read(portio::Register r) override { return c.read(r); }
        CountingPort &c;
    };

    // The order of these members matters. The driver's opener and the port it returns refer to
    // counter, and GenPort is given s, g and driver, so each must be built before its user and
    // destroyed after it.
    InstrumentGlobals g;
    GeneratorState s;
    CountingPort counter;
    PortDriver driver;
    GenPort port;
};

void synthesise(benchmark::State &state, int function, int rangeIndex, double frequency)
{
    Bench b;
    b.s.GenFunctionType = function;
    b.s.GenRangeIndex = rangeIndex;
    b.s.GenFrequency = frequency;
    // The fixed seed gives the same noise sequence in every run of the program. The generator
    // lives outside the loop, so successive passes draw different values.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    synthesis::Hooks hooks;
    hooks.keepAlive = [&b] { b.port.Timer6Timer(); };
    // The table build is repeated in each pass, so the time covers it together with computeImage.
    for (auto _ : state) {
        switch (function) {
        case 2:
            wavetables::skew_count(b.s);
            break;
        case 5:
            wavetables::noise_count(b.s, [&] { return uniform(random); });
            b.s.GenSampleCount = GeneratorState::kWholeMemory;
            break;
        case 6:
            wavetables::sweep_count(b.s);
            b.s.GenSampleCount = GeneratorState::kWholeMemory;
            break;
        // Functions 1 and 3 both come here. BM_SineDefaults and BM_Triangle therefore build the
        // same tables, and differ only in the GenFunctionType that computeImage finds in the
        // state.
        default:
            wavetables::sine_count(b.s);
            break;
        }
        synthesis::computeImage(b.s, hooks);
        benchmark::DoNotOptimize(b.s.GenSamples.data());
    }
    state.counters["N"] = b.s.GenSampleCount;
    state.counters["P"] = b.s.GenPeriodCount;
}

void BM_SineDefaults(benchmark::State &state)
{
    synthesise(state, 1, 5, 1000);
}
void BM_Square1000kHz(benchmark::State &state)
{
    synthesise(state, 2, 8, 1000);
}
void BM_Triangle(benchmark::State &state)
{
    synthesise(state, 3, 5, 1000);
}
void BM_Noise(benchmark::State &state)
{
    synthesise(state, 5, 3, 10);
}
void BM_Sweep(benchmark::State &state)
{
    synthesise(state, 6, 5, 1000);
}

void upload(benchmark::State &state, bool recording)
{
    Bench b(recording);
    // No synthesis runs first, so the upload is timed alone.
    b.s.GenSampleCount = 32768;
    for (auto _ : state) {
        // Cleared in each pass, so the reported figure is the writes of the last upload, not a sum
        // over all passes.
        b.counter.writes = 0;
        // Set again each time, so that every upload starts busy whatever the previous call left.
        b.s.GenBusy = true;
        b.port.timer77();
    }
    state.counters["writes"] = static_cast<double>(b.counter.writes);
}

void BM_Timer77Counting(benchmark::State &state)
{
    upload(state, false);
}
void BM_Timer77Recording(benchmark::State &state)
{
    upload(state, true);
}

} // namespace

BENCHMARK(BM_SineDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Square1000kHz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Triangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timer77Counting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timer77Recording)->Unit(benchmark::kMillisecond);
