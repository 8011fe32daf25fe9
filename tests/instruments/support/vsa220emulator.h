#pragma once

// A register-level emulator of the two-channel oscilloscope behind the
// parallel port, for tests. It decodes what the program bit-bangs on the
// data lines: the 32-bit control word (clocked on the falling edge of D1,
// latched by D3 low) and the 11-bit DAC words (clocked on the rising edge of
// D1, loaded by D2 low). It arms on the word (1, 1) of the acquisition
// handshake and raises the trigger flag (status bit 4) after a chosen number
// of polls; after the read-out form it serves the samples of a synthetic
// two-channel signal nibble by nibble on status bits 6..3, stepping its
// address on every falling edge of D2; outside a read it drives the phase
// comparator on status bit 5 against DAC channel 3.
//
// The analogue front end (off by default) models what the calibration
// measures: each channel's reading follows its offset DAC (5 for CH1, 7 for
// CH2) through a zero error and a gain, with shifts per attenuator range and
// per hardware time code; while the trigger-off bit is clear the trigger
// flag comes from a comparator between the trigger DAC and a threshold that
// follows the source's reading (EXT: a fixed threshold on DAC 1).

#include "portio/portio.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

class Vsa220Emulator : public portio::PortIo
{
public:
    // Raw 8-bit sample of channel 1 or 2 at memory address `address` in the
    // frame-th read-out (counted from 1).
    using Signal = std::function<uint8_t(int channel, int address, int frame)>;

    struct Word
    {
        uint16_t word0;
        uint16_t word1;
        int acqA() const { return (word1 >> 13) & 1; }
        int acqB() const { return (word1 >> 14) & 1; }
        int dacPhase() const { return (word1 >> 15) & 1; }
        int timeCode() const { return word1 & 0xFF; }
    };
    struct DacLoad
    {
        int channel;
        int value;
        bool operator==(const DacLoad &) const = default;
    };

    // One channel's analogue path. Reading = round-half-even(128 + zero +
    // gain × (offset DAC − 128) + range shift + time shift), clamped to a
    // byte. A range shift is keyed by the Volts/Div attenuator code (a
    // grounded input's code only differs in its low three bits, which are
    // ignored), a time shift by the hardware time code of the last word
    // outside the read-out form.
    struct ChannelFrontEnd
    {
        double zero = 0.0;
        double gain = 1.5;
        std::vector<std::pair<uint8_t, double>> rangeShifts;
        std::vector<std::pair<uint8_t, double>> timeShifts;
    };
    struct FrontEnd
    {
        bool enabled = false;
        std::array<ChannelFrontEnd, 2> channels; // CH1, CH2
        // Comparator: threshold T = mid + slope × (reading − 128) of the
        // source channel, or extThreshold for EXT; the flag rises at a
        // trigger DAC >= T + hysteresis (edge bit 0) or <= T − hysteresis
        // (edge bit 1).
        double mid = 128.0;
        double slope = 28.0 / 96.0;
        double extThreshold = 85.0;
        double hysteresis = 2.0;
        // Once frames() reaches this, the flag never rises again: the
        // instrument stops answering. 0: never.
        int flagStopsAtFrame = 0;
    };

    Vsa220Emulator();

    FrontEnd &frontEnd() { return m_front; }
    // The front end's reading of channel 1 or 2 under the current words and
    // DACs (without the signal).
    int frontEndReading(int channel) const;

    void setSignal(Signal s) { m_signal = std::move(s); }
    // Seconds from the first sample to the one at `address`, by the sample
    // clock the instrument's time code selects (that of the last word
    // outside the read-out form); 0 for a code without a clock. Signals of
    // time should use this rather than work the time out themselves.
    double sampleSeconds(int address) const;
    // Samples per second for a hardware time code; 0 for an unknown code.
    static double sampleRate(int hardwareTimeCode);
    void setConstant(uint8_t ch1, uint8_t ch2);
    // Status polls after arming until the flag rises; -1: it never does.
    void setTriggerDelay(int polls) { m_triggerDelay = polls; }
    // Raises the flag of an armed acquisition now, as a trigger that comes
    // between two polls; the next status read reports it.
    void raiseTrigger()
    {
        if (m_armed)
            m_flag = true;
    }
    bool triggerFlag() const { return m_flag; }
    // The held phase voltage; the comparator is high while DAC 3 is below
    // it, so 0 leaves it stuck low.
    void setPhaseVoltage(int v) { m_phaseVoltage = v; }

    const std::vector<Word> &words() const { return m_words; }
    const std::vector<DacLoad> &dacLoads() const { return m_dacLoads; }
    int dac(int channel) const { return m_dacs[channel & 7]; }
    int powerPulses() const { return m_powerPulses; }
    int frames() const { return m_frame; }
    bool selected() const { return (m_control & 0x02) != 0; }
    bool readMode() const { return m_readMode; }
    int address() const { return m_address; }
    void clearLogs();

    bool isOpen() const override { return true; }
    void write(portio::Register reg, uint8_t value) override;
    uint8_t read(portio::Register reg) override;

private:
    void dataWritten(uint8_t prev, uint8_t cur);
    void latch(uint32_t bits);
    void endPulseRun();

    bool comparatorTripped() const;
    bool flagStopped() const { return m_front.flagStopsAtFrame > 0 && m_frame >= m_front.flagStopsAtFrame; }
    uint8_t sampleAt(int channel);

    Signal m_signal;
    FrontEnd m_front;
    Word m_setting{0, 0}; // last word outside the read-out form
    Word m_prevSetting{0, 0};
    int m_triggerDelay = 0;
    int m_phaseVoltage = 128;

    uint8_t m_data = 0xFF;
    uint8_t m_control = 0;
    uint32_t m_cwShift = 0;
    uint32_t m_dacShift = 0;
    int m_dacBits = 0;
    int m_pulseRun = 0;

    bool m_readMode = false;
    int m_address = 0;
    int m_frame = 0;
    bool m_armed = false;
    bool m_flag = false;
    int m_pollsLeft = 0;

    std::array<int, 8> m_dacs{};
    std::vector<Word> m_words;
    std::vector<DacLoad> m_dacLoads;
    int m_powerPulses = 0;
};

} // namespace testsupport
