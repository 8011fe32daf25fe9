// Control word, DAC loading and the power pulse of the oscilloscope.

#include "scopehardware.h"

#include "portdriver.h"
#include "scope/globals.h"

#include "nibbleread.h"
#include "portio/portio.h"
#include "runtime/numbers.h"

#include <algorithm>
#include <chrono>

namespace {

// deselect clears the same bit with the mask 0xFD, so the two must be changed together.
constexpr uint8_t kSelectBit = 0x02;

} // namespace

// An empty result means an unknown code. It cannot be signalled by 0, because 0x00 is itself a
// valid hardware code.
std::optional<uint8_t> hardwareTimeCode(uint8_t timeCode)
{
    switch (timeCode) {
    case 0x5D:
        return 0x60; // 100ms
    case 0x40:
        return 0x61; // 50ms
    case 0x41:
        return 0x62; // 20ms
    case 0x42:
        return 0x70; // 10ms
    case 0x50:
        return 0x71; // 5ms
    case 0x51:
        return 0x72; // 2ms
    case 0x52:
        return 0x78; // 1ms
    case 0x58:
        return 0x79; // 0.5ms
    case 0x59:
        return 0x7A; // 0.2ms
    case 0x5A:
        return 0x7C; // 0.1ms
    case 0x5C:
        return 0x7D; // 50us
    case 0x55:
        return 0x7E; // 20us
    case 0x5E:
        return 0x40; // 6MHz spectrum range, phase search
    case 0x20:
        return 0x20; // 10us
    case 0x00:
        return 0x00; // 5us and faster, 1GS/s
    default:
        return std::nullopt;
    }
}

ScopeHardware::ScopeHardware(InstrumentGlobals &g, PortDriver &driver)
    : m_g(g)
    , m_driver(driver)
{}

ScopeHardware::ScopeHardware(InstrumentGlobals &g, PortDriver &driver, Hooks hooks)
    : m_g(g)
    , m_driver(driver)
    , m_hooks(std::move(hooks))
{}

portio::PortIo &ScopeHardware::port()
{
    return m_driver.port();
}

int64_t ScopeHardware::now() const
{
    // A hook replaces the clock when set. The steady clock has no fixed starting point, so only
    // differences between two calls have a meaning.
    if (m_hooks.nowMs)
        return m_hooks.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the port first so that the other control lines keep their state; the repeated writes hold
// the same level longer.
void ScopeHardware::select(int writes)
{
    portio::PortIo &p = port();
    const uint8_t v = p.readControl() | kSelectBit;
    for (int i = 0; i < writes; ++i)
        p.writeControl(v);
}

void ScopeHardware::deselect(int writes)
{
    portio::PortIo &p = port();
    const uint8_t v = p.readControl() & 0xFD;
    for (int i = 0; i < writes; ++i)
        p.writeControl(v);
}

void ScopeHardware::writeData(uint8_t value, int times)
{
    portio::PortIo &p = port();
    for (int i = 0; i < times; ++i)
        p.writeData(value);
}

// Only the last reading is returned, the earlier ones serve as delay. With times 0 the result is
// kFloatingLines.
uint8_t ScopeHardware::readStatus(int times)
{
    portio::PortIo &p = port();
    uint8_t v = portio::kFloatingLines;
    for (int i = 0; i < times; ++i)
        v = p.readStatus();
    return v;
}

// Packs the settings into two 16-bit words and sends them, once for a normal update, twice for
// read-out and three times for a reset.
void ScopeHardware::buildAndSend(bool reset)
{
    InstrumentGlobals &g = m_g;
    uint8_t att1 = g.AttCh1 & 0x1F;
    uint8_t att2 = g.AttCh2 & 0x1F;
    // An unknown time code leaves the previous hardware code in force.
    if (const auto hw = hardwareTimeCode(g.TimeCode))
        g.HwTimeCode = *hw;
    uint8_t timeCode = g.HwTimeCode;

    // Read-out is the state A = 1, B = 0. It forces time code 0x40 and first sends bit 14 as 1.
    const bool readOut = !reset && g.AcqCtrlB == 0 && g.AcqCtrlA == 1;
    uint8_t bit14 = g.AcqCtrlB & 1;
    if (readOut) {
        bit14 = 1;
        timeCode = 0x40;
    }

    // Values other than 32 and 0 keep the last edge bit; the trigger-off and source bits below
    // work the same way.
    if (g.TrigEdge == 32)
        m_edgeBit = 0;
    else if (g.TrigEdge == 0)
        m_edgeBit = 1;
    const uint8_t edge = g.TrigSource == 1 ? m_edgeBit ^ 1 : m_edgeBit;
    if (g.TrigOff == 0)
        m_trigOffBit = 0;
    else if (g.TrigOff == 64)
        m_trigOffBit = 1;
    if (g.TrigSource == 16)
        m_sourceBits = 1;
    else if (g.TrigSource == 1)
        m_sourceBits = 4;
    else if (g.TrigSource == 0)
        m_sourceBits = 2;

    // A grounded input also shorts the attenuator's low three bits.
    if ((g.CouplingCh1->NotGnd & 1) == 0)
        att1 |= 7;
    if ((g.CouplingCh2->NotGnd & 1) == 0)
        att2 |= 7;

    // CH1 takes the low byte and CH2 the high one. Attenuator 3 with AC and NotGnd set gives 0x63;
    // a grounded CH2 with attenuator 0 gives 0x07, so the word is 0x0763 with PowerOffBit 0.
    const uint16_t word0 = static_cast<uint16_t>(att1 | (g.CouplingCh1->AC & 1) << 5 | (g.CouplingCh1->NotGnd & 1) << 6 |
                                                 (g.PowerOffBit & 1) << 7 | att2 << 8 | (g.CouplingCh2->AC & 1) << 13 |
                                                 (g.CouplingCh2->NotGnd & 1) << 14);
    auto word1 = [&](uint8_t a, uint8_t b14) {
        // For 1ms (0x78), source CH1, trigger off, edge bit 0, A = 1, B = 0 and DacPhase 1 the
        // parts 0x78, 0x100, 0x800, 0x2000 and 0x8000 make 0xA978.
        return static_cast<uint16_t>(timeCode | m_sourceBits << 8 | m_trigOffBit << 11 | edge << 12 | (a & 1) << 13 |
                                     (b14 & 1) << 14 | (g.DacPhase & 1) << 15);
    };

    if (reset) {
        // The last step leaves A and B both at 1 in the globals, so a following Set220 is not
        // taken for a read-out.
        static constexpr uint8_t steps[3][2] = {{1, 0}, {0, 1}, {1, 1}};
        for (const auto &s : steps) {
            g.AcqCtrlA = s[0];
            g.AcqCtrlB = s[1];
            g.ControlWord = {word0, word1(s[0], s[1])};
            asetus_1();
        }
        return;
    }

    g.ControlWord = {word0, word1(g.AcqCtrlA, bit14)};
    asetus_1();
    // The second word differs only in bit 14, which falls from 1 to 0 while the time code stays
    // 0x40.
    if (readOut) {
        g.ControlWord = {word0, word1(g.AcqCtrlA, g.AcqCtrlB)};
        asetus_1();
    }
}

void ScopeHardware::Set220()
{
    buildAndSend(false);
}

void ScopeHardware::Reset2200()
{
    buildAndSend(true);
}

void ScopeHardware::asetus_1()
{
    if (m_g.DemoMode)
        return;
    portio::PortIo &p = port();
    p.writeData(0xFF);
    select(2);
    // Word 1 first; the data bit is stable while the clock (D1) falls.
    const uint32_t bits = uint32_t{m_g.ControlWord[1]} << 16 | m_g.ControlWord[0];
    nibbleread::clockOut(p, bits, 32, 0xFE, 0xFC, 2);
    writeData(0xF7, 2); // latch
    writeData(0xFF, 2);
    deselect(1);
}

// Sends 11 bits, the channel above the value: channel 5 with value 128 is 0x580.
void ScopeHardware::dac(uint8_t value, uint8_t channel)
{
    if (m_g.DemoMode)
        return;
    select(2);
    writeData(0xFD, 2);
    // The DAC takes the bit while the clock rises.
    nibbleread::clockOut(port(), uint32_t(channel & 7) << 8 | value, 11, 0xFC, 0xFE, 2);
    writeData(0xFB, 2); // load
    writeData(0xFF, 2);
    deselect(1);
}

// Loads the trigger DAC and both offset DACs from the globals, then sends the control word twice.
// Callers change the fields first and call this to make them take effect.
void ScopeHardware::Set_DACs()
{
    InstrumentGlobals &g = m_g;
    int64_t trig = g.TrigDac;
    // Two thirds of the time-base offset follows the trace: TrigDac 100 with an offset of 10 gives
    // 100 + 7 = 107. EXT gets no shift.
    if (g.TrigSource == 16)
        trig += static_cast<int64_t>(rt::roundHalfEven(g.TimeOffsCh1 * 2.0 / 3.0));
    else if (g.TrigSource == 0)
        trig += static_cast<int64_t>(rt::roundHalfEven(g.TimeOffsCh2 * 2.0 / 3.0));
    // Clamped: a wrapped sum would put the trigger at the opposite end.
    const auto trigValue = static_cast<uint8_t>(std::clamp<int64_t>(trig, 0, 255));
    dac(trigValue, g.TrigSource == 1 ? 1 : 0);

    const CalOffsetSet &cal = g.CalOffsets;
    // Added in 64 bits, so the sum cannot overflow before it is reduced to a byte.
    dac(rt::byteWrap(int64_t{cal.offs_1} + g.RangeOffsCh1 + g.TimeOffsCh1 + g.PosOffsCh1), 5);
    dac(rt::byteWrap(int64_t{cal.offs_2} + g.RangeOffsCh2 + g.TimeOffsCh2 + g.PosOffsCh2), 7);

    // Bit 15 of word 1 goes low and then high, and only after all three DACs are loaded.
    g.DacPhase = 0;
    Set220();
    g.DacPhase = 1;
    Set220();
}

void ScopeHardware::Power_on_off()
{
    InstrumentGlobals &g = m_g;
    if (g.DemoMode)
        return;
    // When switching off, both acquisition loops are asked to stop before the pulse.
    if (g.PowerOffBit == 1) {
        if (m_hooks.releaseRunButtons)
            m_hooks.releaseRunButtons();
        g.StopRun = true;
        g.StopSingle = true;
    }
    select(2);
    // The many repeated writes stretch the low level of D2 into a long pulse.
    writeData(0xFB, 10000);
    deselect(1);
    // Also sends the control word, which carries PowerOffBit in bit 7 of word 0.
    Set_DACs();
}
