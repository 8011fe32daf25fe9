// Sample read-out: the full read with its frame history, the short read of
// the calibration and the trigger-flag reads.

#include "scopehardware.h"

#include "portdriver.h"
#include "scope/globals.h"

#include "nibbleread.h"
#include "portio/portio.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The read-out writes through raw pointers and fixed counts, so each buffer it may fill is checked
// beforehand.
bool buffersIntact(const InstrumentGlobals &g)
{
    return g.Samples.size() >= InstrumentGlobals::kSampleCount &&
           g.SpectrumSamples.size() >= InstrumentGlobals::kSampleCount &&
           g.RawFrame.size() >= InstrumentGlobals::kSampleCount &&
           std::all_of(g.FrameHistory.begin(), g.FrameHistory.end(),
                       [](const auto &f) { return f.size() >= InstrumentGlobals::kFrameSize; });
}

// The remainder of a negative number is negative in C++, so it is shifted back into 0..2: -1 gives
// 2.
inline int slotOf(int32_t v)
{
    return ((v % 3) + 3) % 3;
}

} // namespace

void ScopeHardware::LueData_220()
{
    InstrumentGlobals &g = m_g;
    if (g.DemoMode || g.FileData || !buffersIntact(g))
        return;
    if (g.FftRestart) {
        g.VecAvgRestart = 3;
        g.RmsAvgRestart = 2;
        g.VecAvgWeight = 0.5;
        g.VecAvgKeep = 0.5;
    }
    // Only a plain triggered read goes through the history; the raw frame is then kept apart, so a
    // rejected one never reaches Samples.
    const bool history = !g.SpectrumMode && g.NoiseReject && g.StopSingle && g.TrigOff == 0 && g.TrigSource != 1;
    std::vector<int32_t> &target = g.SpectrumMode ? g.SpectrumSamples : (history ? g.RawFrame : g.Samples);

    const int writes = g.LptSlow ? 2 : 1;
    const int reads = g.LptSlow ? 3 : 2;
    select(writes);
    // CH2 fills the lower half of the target and CH1 the upper half.
    nibbleread::readPairs<true>(port(), target.data(), target.data() + InstrumentGlobals::kHalf,
                                InstrumentGlobals::kHalf, 1, writes, reads);
    port().writeData(0xFF);
    deselect(1);

    if (history)
        frameHistory();
}

// Judges the new frame by its trigger edge, stores it if accepted, then hands out the next of
// three stored frames. A rejected frame therefore leaves the history as it was, and Samples still
// receives a stored frame.
void ScopeHardware::frameHistory()
{
    InstrumentGlobals &g = m_g;
    const std::vector<int32_t> &raw = g.RawFrame;
    const int base = g.TrigSource == 16 ? InstrumentGlobals::kHalf : 0;
    // Sums of the 25 samples on either side of the trigger point, so that noise on a single sample
    // hardly affects the edge test. Equal sums count as no edge.
    int64_t a = 0, b = 0;
    for (int i = 1000; i <= 1024; ++i)
        a += raw[base + i];
    for (int i = 1025; i <= 1049; ++i)
        b += raw[base + i];

    const bool accepted = (g.TrigEdge == 32 && a < b) || (g.TrigEdge == 0 && a > b);
    if (accepted) {
        const int64_t step = std::llabs(a - b);
        int slot = slotOf(g.HistoryWriteSlot);
        std::copy_n(raw.begin(), InstrumentGlobals::kFrameSize, g.FrameHistory[slot].begin());
        g.HistoryWriteSlot = (slot + 1) % 3;
        // With a previous step of 100, a new step above 500 or below 20 overwrites all three
        // slots, so frames of a different signal are not shown in turn with this one.
        ++g.HistoryFillCount;
        // A second frame, or a steepness that changed by more than a factor
        // of 5, restarts the history with this frame.
        if (g.HistoryFillCount == 2 || step > 5 * int64_t{g.EdgeStepPrev} || 5 * step < g.EdgeStepPrev) {
            for (auto &frame : g.FrameHistory)
                std::copy_n(raw.begin(), InstrumentGlobals::kFrameSize, frame.begin());
        }
        g.EdgeStepPrev = static_cast<int32_t>(std::min<int64_t>(step, INT32_MAX));
    }
    const int slot = slotOf(g.HistoryReadSlot);
    std::copy_n(g.FrameHistory[slot].begin(), InstrumentGlobals::kFrameSize, g.Samples.begin());
    g.HistoryReadSlot = (slot + 1) % 3;
}

// Uses fixed repeat counts whatever LptSlow says, and overwrites the start of both halves of
// Samples.
void ScopeHardware::LueBytes_220()
{
    InstrumentGlobals &g = m_g;
    if (g.DemoMode || g.Samples.size() < InstrumentGlobals::kSampleCount)
        return;
    select(2);
    nibbleread::readPairs<false>(port(), g.Samples.data(), g.Samples.data() + InstrumentGlobals::kHalf, 65, 1, 2, 2);
    port().writeData(0xFF);
    deselect(1);
}

bool ScopeHardware::pollTriggerFlag()
{
    select(2);
    const uint8_t s = port().readStatus();
    deselect(2);
    return (s & 0x10) != 0;
}

// Arms the instrument, waits for the trigger flag, then switches to the read-out form for the
// short read and back again. On a timeout it leaves before AcqCtrlB is changed.
std::optional<uint16_t> ScopeHardware::ReadBytes()
{
    InstrumentGlobals &g = m_g;
    Reset2200();
    const int64_t start = now();
    for (;;) {
        if (m_hooks.processMessages)
            m_hooks.processMessages();
        // The flag is tested before the clock, so at least one poll takes place however long the
        // message handling took.
        if (pollTriggerFlag())
            break;
        // A disconnected instrument must not hold the program behind a
        // disabled window.
        if (now() - start >= kReadBytesTimeoutMs)
            return std::nullopt;
        if (m_hooks.idle)
            m_hooks.idle();
    }
    g.AcqCtrlB = 0;
    Set220();
    LueBytes_220();
    g.AcqCtrlB = 1;
    Set220();
    if (g.Samples.size() < InstrumentGlobals::kSampleCount)
        return std::nullopt;

    int32_t sum1 = 0, sum2 = 0;
    // Sample 0 is read but left out, which leaves 64 values for the division below.
    for (int i = 1; i <= 64; ++i) {
        sum2 += g.Samples[i];
        sum1 += g.Samples[InstrumentGlobals::kHalf + i];
    }
    // Raw values are bytes, so both means fit their byte.
    const int32_t mean1 = std::clamp(sum1 / 64, 0, 255);
    const int32_t mean2 = std::clamp(sum2 / 64, 0, 255);
    // CH2 goes in the high byte: means of 128 and 127 give 128 * 256 + 127 = 32895.
    return static_cast<uint16_t>(mean2 * 256 + mean1);
}

uint8_t ScopeHardware::Read_trigg()
{
    select(2);
    const uint8_t s = readStatus(50);
    deselect(2);
    return s & 0x10;
}
