// Equivalent-time sampling: the trigger phase search against DAC channel 3
// and the read that files each acquisition into its 1 ns phase slot.

#include "scopehardware.h"

#include "portdriver.h"
#include "scope/globals.h"

#include "nibbleread.h"
#include "portio/portio.h"
#include "runtime/numbers.h"

#include <algorithm>

namespace {

constexpr int kSlots = 20;       // 1 ns slots of a 20 ns sample
constexpr int kGsPairs = 205;    // samples read per acquisition
constexpr int kGsSkip = 974;     // samples skipped before them
constexpr int kGsCh1Base = 4104; // CH1 half of GsBuffer

} // namespace

void ScopeHardware::rampDac(int value)
{
    // Single writes: the ramp must stay short.
    portio::PortIo &p = port();
    p.writeData(0xFD);
    nibbleread::clockOut(p, 3 << 8 | (value & 0xFF), 11, 0xFC, 0xFE, 1);
    p.writeData(0xFB);
    p.writeData(0xFF);
}

void ScopeHardware::c_voltage()
{
    InstrumentGlobals &g = m_g;
    if (g.DemoMode)
        return;
    g.TimeCode = 0x5E;
    Set_DACs();
    g.DacPhase = 0;
    Set220();

    select(1);
    // Coarse ramp up while the comparator says the phase voltage is higher.
    int v = 0;
    for (;;) {
        rampDac(v);
        v += 10;
        if (v > 255)
            break;
        if ((readStatus(100) & 0x20) == 0)
            break;
    }
    // Fine ramp down from one above the last value loaded.
    v = v - 10 + 1;
    for (;;) {
        rampDac(v);
        --v;
        if (v <= 0)
            break;
        if ((readStatus(50) & 0x20) != 0)
            break;
    }
    const int r = std::clamp(v, 0, 255);
    deselect(1);

    dac(0, 3);
    g.DacPhase = 1;
    Set220();

    // Decaying histogram of the readings.
    auto &hist = g.PhaseHist;
    hist[r] += 255;
    int64_t sum = 0;
    int count = 0;
    for (int32_t &bin : hist) {
        bin -= 1;
        sum += bin;
        if (bin > 0)
            ++count;
        bin = std::clamp(bin, 0, 255);
    }
    const int64_t mean = sum / (count > 0 ? count : 1);

    for (int d = 0; d <= 200; ++d) {
        if (int64_t{hist[d]} + hist[d + 1] + hist[d + 2] + hist[d + 3] > mean) {
            g.PhaseLowEdge = static_cast<uint16_t>(d + 2);
            break;
        }
    }
    for (int d = 255; d >= 55; --d) {
        if (int64_t{hist[d]} + hist[d - 1] + hist[d - 2] + hist[d - 3] > mean) {
            g.PhaseHighEdge = static_cast<uint16_t>(d - 2);
            break;
        }
    }

    if (g.PhaseHighEdge > g.PhaseLowEdge) {
        const double span = g.PhaseHighEdge - g.PhaseLowEdge;
        int slot = static_cast<int>(rt::roundHalfEven((r - static_cast<double>(g.PhaseLowEdge)) * 19.0 / span));
        g.GsPhase = 2 * slot;
        if (slot < 0 || slot > 19)
            g.GsPhase = 0;
        // A reading outside the edges files into slot 0; the freshness
        // table must not be written outside its entries either.
        if (slot < 0 || slot >= InstrumentGlobals::kPhaseSlots)
            slot = 0;
        if (g.PhaseSlotFresh[slot] < 80)
            g.PhaseSlotFresh[slot] = 80;
        for (int t = 0; t < kSlots; ++t)
            g.PhaseSlotFresh[t] = std::max(0, g.PhaseSlotFresh[t] - 1);
    } else {
        g.GsPhase = 0;
    }
    g.TimeCode = 0;
}

void ScopeHardware::LueData_220_f()
{
    InstrumentGlobals &g = m_g;
    if (g.DemoMode || g.FileData)
        return;
    if (g.GsBuffer.size() < InstrumentGlobals::kGsBufferSize || g.Samples.size() < InstrumentGlobals::kSampleCount)
        return;
    int s = g.GsPhase / 2;
    if (s < 0 || s >= kSlots)
        s = 0;
    const int writes = g.LptSlow ? 2 : 1;
    const int reads = g.LptSlow ? 3 : 2;
    portio::PortIo &p = port();

    select(writes);
    for (int i = 0; i < kGsSkip; ++i) {
        p.writeData(0xFB);
        p.writeData(0xFB);
        p.writeData(0xFF);
        p.writeData(0xFF);
    }
    int32_t *buf = g.GsBuffer.data();
    nibbleread::readPairs<true>(p, buf + s, buf + kGsCh1Base + s, kGsPairs, kSlots, writes, reads);
    p.writeData(0xFF);
    deselect(1);

    // Slots not hit lately are filled from their neighbours in time.
    for (int t = 0; t < kSlots; ++t) {
        if (g.PhaseSlotFresh[t] != 0)
            continue;
        for (int base : {0, kGsCh1Base}) {
            for (int k = 1; k < kGsPairs; ++k) {
                const int e = base + 20 * k + t;
                buf[e] = (buf[e - 1] + buf[e + 1]) / 2;
            }
        }
    }

    if (!g.GsRefresh)
        return;
    for (int half = 0; half < 2; ++half) {
        const int32_t *e = buf + (half == 0 ? 0 : kGsCh1Base);
        int32_t *out = g.Samples.data() + (half == 0 ? 0 : InstrumentGlobals::kHalf);
        for (int i = 0; i < InstrumentGlobals::kHalf; ++i) {
            const int32_t *x = e + i;
            const int32_t sum = -x[0] + x[1] + 4 * x[2] + 4 * x[3] + x[4] - x[5];
            out[i] = (sum < 0 || sum >= 2048) ? (x[2] + x[3]) / 2 : sum / 8;
        }
    }
}
