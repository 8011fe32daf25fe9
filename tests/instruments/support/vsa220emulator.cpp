/*
 * Turns single register writes into instrument state and answers status reads from that state.
 * write() follows the select line and hands data writes made while selected to dataWritten(),
 * which compares each byte with the one before to find clock and strobe edges. Those edges shift
 * bits, load a DAC, step the read address or call latch(), which arms, disarms or enters read-out.
 * Status reads are not passive: outside read-out they also run the trigger countdown, so the
 * number of polls matters.
 */
#include "vsa220emulator.h"

#include "runtime/numbers.h"

#include <algorithm>

namespace testsupport {

namespace {
constexpr uint8_t kD1 = 0x02, kD2 = 0x04, kD3 = 0x08;
constexpr int kPulseLength = 1000; // a run of D2 low this long is the power pulse
} // namespace

Vsa220Emulator::Vsa220Emulator()
{
    setConstant(0, 0);
}

void Vsa220Emulator::setConstant(uint8_t ch1, uint8_t ch2)
{
    m_signal = [ch1, ch2](int channel, int, int) { return channel == 1 ? ch1 : ch2; };
}

void Vsa220Emulator::clearLogs()
{
    m_words.clear();
    m_dacLoads.clear();
    m_powerPulses = 0;
}

void Vsa220Emulator::write(portio::Register reg, uint8_t value)
{
    if (reg == portio::Register::Control) {
        const bool wasSelected = selected();
        m_control = value;
        if (!wasSelected && selected())
            m_dacBits = 0;
        // Deselecting ends the run as well, so a pulse counts even if D2 never rises again.
        if (wasSelected && !selected())
            endPulseRun();
        return;
    }
    if (reg != portio::Register::Data)
        return;
    // The byte is kept even while deselected, so the first selected write is compared with the
    // true line levels.
    const uint8_t prev = m_data;
    m_data = value;
    if (selected())
        dataWritten(prev, value);
}

void Vsa220Emulator::endPulseRun()
{
    if (m_pulseRun >= kPulseLength)
        ++m_powerPulses;
    m_pulseRun = 0;
}

void Vsa220Emulator::dataWritten(uint8_t prev, uint8_t cur)
{
    // The run is measured in data writes, not in time.
    if ((cur & kD2) == 0)
        ++m_pulseRun;
    else
        endPulseRun();

    const uint32_t bit = cur & 1;
    const bool quiet = (cur & kD2) && (cur & kD3); // no strobe with this write
    if ((prev & kD1) && !(cur & kD1) && quiet)
        m_cwShift = m_cwShift << 1 | bit;
    if (!(prev & kD1) && (cur & kD1) && quiet) {
        m_dacShift = m_dacShift << 1 | bit;
        ++m_dacBits;
    }
    if ((prev & kD3) && !(cur & kD3)) {
        // The first bit clocked in ends up in bit 31, so word1 travels ahead of word0. Shifted
        // bits 0x60000000 give word1 0x6000, which has both handshake bits set.
        latch(m_cwShift);
        // Clocking a control word also raises D1 and so counts DAC bits; without this reset the
        // next fall of D2 would load a DAC.
        m_dacBits = 0;
    }
    if ((prev & kD2) && !(cur & kD2)) {
        // Three channel bits come first, then eight value bits: 0x580 loads 0x80 into channel 5.
        // Older bits are masked off.
        if (m_dacBits >= 11) {
            const int channel = (m_dacShift >> 8) & 7;
            const int value = m_dacShift & 0xFF;
            m_dacs[channel] = value;
            m_dacLoads.push_back(DacLoad{channel, value});
            m_dacBits = 0;
        } else if (m_readMode) {
            ++m_address;
        }
    }
}

void Vsa220Emulator::latch(uint32_t bits)
{
    const Word w{static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)};
    m_words.push_back(w);
    const int a = w.acqA(), b = w.acqB();
    // After words A and B, the read-out word puts the setting back to A. Repeating it changes
    // nothing more, and the frame is counted only on entry.
    if (a == 1 && b == 0) {
        // The read-out form's first word is no setting of the instrument.
        m_setting = m_prevSetting;
        if (!m_readMode) {
            m_readMode = true;
            m_address = 0;
            ++m_frame;
        }
        return;
    }
    m_readMode = false;
    m_prevSetting = m_setting;
    m_setting = w;
    // A word with both handshake bits clear leaves the arming and the flag as they were.
    if (b == 1 && a == 1) {
        m_armed = true;
        m_flag = false;
        m_pollsLeft = m_triggerDelay;
    } else if (b == 1) {
        m_armed = false;
        m_flag = false;
    }
}

uint8_t Vsa220Emulator::read(portio::Register reg)
{
    if (reg == portio::Register::Data)
        return m_data;
    if (reg == portio::Register::Control)
        return m_control;
    if (!selected())
        return portio::kFloatingLines;
    if (m_readMode) {
        // D1 high picks channel 1 and bit 0 high picks the upper nibble. Sample 0xA5 reads as 0xD7
        // for its upper half and 0xAF for its lower.
        const int channel = (m_data & kD1) ? 1 : 2;
        const uint8_t sample = sampleAt(channel);
        const int nib = (m_data & 1) ? sample >> 4 : sample & 0x0F;
        // Bit 7 and bits 2..0 are not driven by the sample lines.
        return static_cast<uint8_t>(0x87 | nib << 3);
    }
    const bool trigOff = (m_setting.word1 >> 11) & 1;
    // The stop wins over both trigger sources. The comparator is judged afresh at each poll, while
    // the countdown's flag stays up until a word with acqB set. A delay of 2 answers low twice and
    // high on the third poll.
    if (flagStopped())
        m_flag = false;
    else if (m_front.enabled && !trigOff)
        m_flag = m_armed && comparatorTripped();
    else if (m_armed && !m_flag && m_pollsLeft >= 0) {
        if (m_pollsLeft == 0)
            m_flag = true;
        else
            --m_pollsLeft;
    }
    uint8_t s = 0x07;
    if (m_flag)
        s |= 0x10;
    if (m_dacs[3] < m_phaseVoltage)
        s |= 0x20;
    return s;
}

int Vsa220Emulator::frontEndReading(int channel) const
{
    const ChannelFrontEnd &fe = m_front.channels[channel == 1 ? 0 : 1];
    const int offsetDac = m_dacs[channel == 1 ? 5 : 7];
    const uint8_t att = channel == 1 ? (m_setting.word0 & 0x1F) : ((m_setting.word0 >> 8) & 0x1F);
    double shift = 0.0;
    // Entries with matching codes add up.
    for (const auto &[code, s] : fe.rangeShifts)
        if ((code | 7) == (att | 7))
            shift += s;
    for (const auto &[code, s] : fe.timeShifts)
        if (code == m_setting.timeCode())
            shift += s;
    // With the default gain of 1.5 and no shifts, an offset DAC of 138 reads 143.
    const double v = rt::roundHalfEven(128.0 + fe.zero + fe.gain * (offsetDac - 128) + shift);
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

uint8_t Vsa220Emulator::sampleAt(int channel)
{
    const uint8_t signal = m_signal ? m_signal(channel, m_address, m_frame) : 0;
    if (!m_front.enabled)
        return signal;
    // A clear coupling bit means grounded: the signal drops out and the reading alone is left.
    // Otherwise the signal swings around 128, so 148 on a reading of 143 gives 163.
    const bool grounded = channel == 1 ? !((m_setting.word0 >> 6) & 1) : !((m_setting.word0 >> 14) & 1);
    const int v = frontEndReading(channel) + (grounded ? 0 : signal - 128);
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

double Vsa220Emulator::sampleRate(int hardwareTimeCode)
{
    switch (hardwareTimeCode) {
    case 0x60:
        return 1.25e3; // 100ms
    case 0x61:
        return 2.5e3;
    case 0x62:
        return 6.25e3;
    case 0x70:
        return 12.5e3;
    case 0x71:
        return 25e3;
    case 0x72:
        return 62.5e3;
    case 0x78:
        return 125e3;
    case 0x79:
        return 250e3;
    case 0x7A:
        return 625e3;
    case 0x7C:
        return 1.25e6;
    case 0x7D:
        return 2.5e6;
    case 0x7E:
        return 6.25e6; // 20us
    case 0x40:
        return 12.5e6; // the 6MHz spectrum range
    case 0x20:
        return 25e6; // 10us
    case 0x00:
        return 50e6; // 5us and faster
    default:
        return 0.0;
    }
}

double Vsa220Emulator::sampleSeconds(int address) const
{
    // Code 0x7A runs at 625e3 samples per second, so address 625 lies 1 ms in. The zero check
    // keeps an unknown code from dividing by zero.
    const double rate = sampleRate(m_setting.timeCode());
    return rate > 0 ? address / rate : 0.0;
}

bool Vsa220Emulator::comparatorTripped() const
{
    const int sourceBits = (m_setting.word1 >> 8) & 7;
    double threshold;
    int trigDac;
    if (sourceBits == 4) {
        threshold = m_front.extThreshold;
        trigDac = m_dacs[1];
    } else {
        // Source bits other than 4 and 2 fall back to channel 1. With the defaults a reading of
        // 224 gives a threshold of 156, so a rising edge trips from DAC 158 up and a falling edge
        // from 154 down.
        const int reading = frontEndReading(sourceBits == 2 ? 2 : 1);
        threshold = m_front.mid + m_front.slope * (reading - 128);
        trigDac = m_dacs[0];
    }
    const bool falling = (m_setting.word1 >> 12) & 1;
    return falling ? trigDac <= threshold - m_front.hysteresis : trigDac >= threshold + m_front.hysteresis;
}

} // namespace testsupport
