#pragma once

// A register-level emulator of the function generator behind the parallel
// port, for tests. It ignores everything while SELECT IN (control bit 3) is
// clear. At each rising edge of STROBE (control bit 0) it takes the data
// byte: $7F and $FF shift data bit 7 in, $DF latches the last 32 bits as
// frequency word and control word (and puts the memory address to 0), $BF
// advances the address (filler), $3F stores the last 8 bits there and
// advances (modulo 32768). Besides the memory it records what a test wants
// to check of the protocol: the latched words, how long each selection held
// the select line, the strobes of selections that latched nothing (a reset
// strobes $FF once, an output-off $7F then $FF, a keep-alive nothing) and
// violations (control bit 1 changed, a strobe on any other byte).

#include "portio/portio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class Wfg30Emulator : public portio::PortIo
{
public:
    struct Latch
    {
        uint16_t frequencyWord;
        uint16_t controlWord;
        bool operator==(const Latch &) const = default;
    };

    // The control register as the program finds it (bit 1 is the
    // oscilloscope's).
    explicit Wfg30Emulator(uint8_t initialControl = 0x06);

    bool isOpen() const override { return true; }
    void write(portio::Register reg, uint8_t value) override;
    uint8_t read(portio::Register reg) override;

    const std::vector<Latch> &latches() const { return m_latches; }
    const std::vector<uint8_t> &memory() const { return m_memory; }
    // Control writes that repeated the first value of each selection.
    const std::vector<int> &selectHolds() const { return m_holds; }
    // Strobed bytes of each selection that ended without a latch.
    const std::vector<std::vector<uint8_t>> &unlatchedSelections() const { return m_unlatched; }
    const std::vector<std::string> &violations() const { return m_violations; }
    uint8_t dataLines() const { return m_data; }
    uint8_t controlLines() const { return m_control; }
    bool selected() const { return m_control & 0x08; }

private:
    void control(uint8_t value);

    uint8_t m_data = 0xFF;
    uint8_t m_control;
    uint8_t m_bit1;
    uint32_t m_shift = 0;
    int m_address = 0;
    std::vector<uint8_t> m_memory;
    std::vector<Latch> m_latches;
    std::vector<int> m_holds;
    std::vector<std::vector<uint8_t>> m_unlatched;
    std::vector<std::string> m_violations;
    // The selection in progress.
    bool m_holding = false;
    uint8_t m_holdValue = 0;
    bool m_latched = false;
    std::vector<uint8_t> m_strobes;
};

} // namespace testsupport
