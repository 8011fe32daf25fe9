/*
 * Clocks the setup words and the sample memory out through the parallel port by plain repeated
 * writes. asetus() builds both words from the settings and passes them to timer66(), while
 * timer77() sends the words as already stored, so they must be built before it runs. A transfer
 * goes through selectHold(), frameStart(), the shifted words, latch() and endTransfer() in that
 * order, since shifting and latching use the control value that frameStart() leaves in m_c.
 * GenBusy is cleared even when the port is disabled, which lets the keep-alive pulse run again.
 */
#include "genport.h"

#include "genstate.h"

#include "hardware/portdriver.h"
#include "scope/globals.h"

#include "runtime/numbers.h"

#include <algorithm>

namespace {

constexpr uint8_t kStrobe = 0x01;
constexpr uint8_t kSelect = 0x08;

void repeat(portio::PortIo &p, portio::Register reg, uint8_t value, int times)
{
    for (int i = 0; i < times; ++i)
        p.write(reg, value);
}

void data(portio::PortIo &p, uint8_t value, int times = 1)
{
    repeat(p, portio::Register::Data, value, times);
}

void control(portio::PortIo &p, uint8_t value, int times = 1)
{
    repeat(p, portio::Register::Control, value, times);
}

// The seven lower data lines stay high, so a 0 goes out as $7F and a 1 as $FF.
uint8_t bitByte(int bit)
{
    return static_cast<uint8_t>(0x7F | (bit ? 0x80 : 0));
}

} // namespace

GenPort::GenPort(GeneratorState &s, InstrumentGlobals &g, PortDriver &driver)
    : m_s(s)
    , m_g(g)
    , m_driver(driver)
{}

// The fields are added, not masked, so one outside its range carries into the next. The default
// settings give 127 + 256 + 0 + 1024 + 8192 = 9599, which is $257F.
uint16_t GenPort::controlWord(int offsetByte, int runBit, int modeBit9, int rangeBit, int attenuatorStep)
{
    return rt::wordWrap(static_cast<int64_t>(offsetByte) + runBit * 256LL + modeBit9 * 512LL + rangeBit * 1024LL +
                        attenuatorStep * 8192LL);
}

// The count is stored as its distance below 32769 in 15 bits, with the filter in bit 15. 32000
// samples give 769 ($0301), or $8301 with the filter on; the whole-memory count 32769 gives 0.
uint16_t GenPort::frequencyWord(int sampleCount, int filterOn)
{
    return static_cast<uint16_t>(((32769 - sampleCount) & 0x7FFF) + (filterOn ? 0x8000 : 0));
}

bool GenPort::portEnabled() const
{
    return m_s.GenHardware > 0 && !m_g.NoPortDriver;
}

void GenPort::asetus()
{
    m_s.GenControlWord = controlWord(m_s.GenOffsetByte, m_s.GenRunBit, m_s.GenModeBit9, m_s.GenRangeBit,
                                     m_s.GenAttenuatorStep);
    m_s.GenFrequencyWord = frequencyWord(m_s.GenSampleCount, m_s.GenFilterOn);
    // With the output off the words are still stored for a later send; GenBusy is cleared here
    // because timer66(), which would do it, is not called.
    if (!m_s.GenOutputOff)
        timer66();
    else
        m_s.GenBusy = false;
}

void GenPort::selectHold(portio::PortIo &p, int holds, int dataWrites)
{
    data(p, 0x7F, dataWrites);
    const uint8_t held = static_cast<uint8_t>((p.readControl() & ~kStrobe) | kSelect);
    control(p, held, holds);
}

void GenPort::frameStart(portio::PortIo &p)
{
    data(p, 0xFF, 2);
    m_c = static_cast<uint8_t>(p.readControl() | kSelect);
    control(p, m_c | kStrobe, 2);
    control(p, m_c & ~kStrobe, 2);
}

// Sends the highest bit first. The data line is set before strobe falls and rises, and strobe is
// left high for the next bit.
void GenPort::shiftWord(portio::PortIo &p, uint16_t word)
{
    for (int bit = 15; bit >= 0; --bit) {
        data(p, bitByte((word >> bit) & 1), 2);
        control(p, m_c & ~kStrobe, 2);
        control(p, m_c | kStrobe, 2);
    }
}

void GenPort::latch(portio::PortIo &p)
{
    data(p, 0xDF, 2);
    control(p, m_c & ~kStrobe, 2);
    control(p, m_c | kStrobe, 2);
}

void GenPort::uploadSamples(portio::PortIo &p)
{
    // At slow speed every write of the upload goes out twice.
    const int w = m_s.GenLptSlow ? 2 : 1;
    const uint8_t low = m_c & ~kStrobe, high = m_c | kStrobe;
    // The memory is filled up from the front: 32000 samples are preceded by 768 filler cycles. A
    // count of 32769 is clamped to 32768 and gets none.
    const int n = std::clamp(m_s.GenSampleCount, 0, GeneratorState::kMemorySize);
    for (int i = 0; i < GeneratorState::kMemorySize - n; ++i) {
        data(p, 0x7F, w);
        control(p, low, w);
        control(p, high, w);
        data(p, 0xBF, w);
        control(p, low, w);
        control(p, high, w);
    }
    const int total = n + (m_s.GenExtraSample ? 1 : 0);
    for (int k = 0; k < total; ++k) {
        data(p, 0xFF, w);
        control(p, low, w);
        // The extra sample is the rest level, whatever the image holds (and
        // never read past the memory).
        const bool extra = m_s.GenExtraSample && k == total - 1;
        const uint8_t byte =
            extra ? 0x7F : rt::byteWrap(k < static_cast<int>(m_s.GenSamples.size()) ? m_s.GenSamples[k] : 0x7F);
        for (int bit = 7; bit >= 0; --bit) {
            control(p, low, w);
            data(p, bitByte((byte >> bit) & 1), w);
            control(p, high, w);
        }
        data(p, 0x3F, w);
        control(p, low, w);
        control(p, high, w);
    }
}

// GenEndMode 0 leaves $9F on the data lines and 255 turns it into $FF. Dropping strobe and select
// together closes the frame.
void GenPort::endTransfer(portio::PortIo &p, int endWrites)
{
    data(p, static_cast<uint8_t>(0x9F | m_s.GenEndMode), endWrites);
    control(p, static_cast<uint8_t>(p.readControl() & ~(kStrobe | kSelect)));
}

// Opens a frame and closes it at once with no word shifted in between.
void GenPort::resetTail(portio::PortIo &p)
{
    data(p, 0xFF, 2);
    m_c = static_cast<uint8_t>(p.readControl() | kSelect);
    control(p, m_c | kStrobe, 2);
    control(p, m_c & ~(kStrobe | kSelect));
}

void GenPort::timer66()
{
    if (portEnabled()) {
        portio::PortIo &p = m_driver.port();
        selectHold(p, 20000, 2);
        frameStart(p);
        shiftWord(p, m_s.GenFrequencyWord);
        shiftWord(p, m_s.GenControlWord);
        latch(p);
        endTransfer(p, 5000);
    }
    m_s.GenBusy = false;
}

void GenPort::timer77()
{
    if (portEnabled()) {
        portio::PortIo &p = m_driver.port();
        selectHold(p, m_s.GenLptSlow ? 20000 : 10000, 2);
        frameStart(p);
        shiftWord(p, m_s.GenFrequencyWord);
        // Masking $100 clears the run bit for the first pass only, so $257F goes out as $247F and
        // then in full. The upload follows inside the second frame, before endTransfer() drops
        // select.
        shiftWord(p, m_s.GenControlWord & ~0x100);
        latch(p);
        frameStart(p);
        shiftWord(p, m_s.GenFrequencyWord);
        shiftWord(p, m_s.GenControlWord);
        latch(p);
        uploadSamples(p);
        endTransfer(p, 2);
    }
    m_s.GenBusy = false;
}

void GenPort::timer99()
{
    if (portEnabled()) {
        portio::PortIo &p = m_driver.port();
        selectHold(p, 20000, 2);
        resetTail(p);
    }
    m_s.GenBusy = false;
}

void GenPort::Disable()
{
    if (portEnabled()) {
        portio::PortIo &p = m_driver.port();
        data(p, 0x7F);
        const uint8_t held = static_cast<uint8_t>((p.readControl() & ~kStrobe) | kSelect);
        control(p, held, 20000);
        // One strobe pulse on $7F.
        control(p, held | kStrobe, 2);
        control(p, held);
        resetTail(p);
    }
    m_s.GenBusy = false;
}

void GenPort::Timer6Timer()
{
    // This pulse lowers select, which would break the frame of a transfer in progress.
    if (!portEnabled() || m_s.GenBusy)
        return;
    portio::PortIo &p = m_driver.port();
    data(p, 0x7F, 2);
    const uint8_t held = static_cast<uint8_t>((p.readControl() & ~kStrobe) | kSelect);
    control(p, held, 5000);
    control(p, held & ~kSelect, 2);
    data(p, 0xFF);
}
