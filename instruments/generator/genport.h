#pragma once

// The function generator's parallel-port protocol. The generator shares the
// oscilloscope's port and is clocked bit by bit: STROBE (control bit 0)
// clocks every serial bit, SELECT IN (control bit 3) frames a transfer, the
// data lines carry the bit (data bit 7) and the command ($DF latch the setup
// words, $BF filler, $3F store a sample). Control writes are
// read-modify-write, so the oscilloscope's bit 1 is never touched. The
// timing is the number of repeated writes; nothing sleeps. There is no
// read-back: a transfer cannot fail as far as the program knows.
//
// Every routine clears GenBusy at its end and touches the port only while
// GenHardware > 0 and NoPortDriver is clear.

#include <cstdint>

struct GeneratorState;
struct InstrumentGlobals;
class PortDriver;

namespace portio {
class PortIo;
}

class GenPort
{
public:
    GenPort(GeneratorState &s, InstrumentGlobals &g, PortDriver &driver);

    // GenControlWord and GenFrequencyWord from their fields (offset byte as
    // given, wrapped to 16 bits as the plain sum).
    static uint16_t controlWord(int offsetByte, int runBit, int modeBit9, int rangeBit, int attenuatorStep);
    static uint16_t frequencyWord(int sampleCount, int filterOn);

    // Builds both words (GenOffsetByte as is) and sends them unless the
    // output is off.
    void asetus();
    // The setup words once.
    void timer66();
    // The setup words twice (first with the run bit 0) and the sample memory.
    void timer77();
    // Resets the generator.
    void timer99();
    // Output off: the reset with one extra strobe pulse. The window redraws
    // its preview afterwards.
    void Disable();
    // The keep-alive pulse of the select line; nothing while GenBusy.
    void Timer6Timer();

    bool portEnabled() const;

private:
    void selectHold(portio::PortIo &p, int holds, int dataWrites);
    void frameStart(portio::PortIo &p);
    void shiftWord(portio::PortIo &p, uint16_t word);
    void latch(portio::PortIo &p);
    void uploadSamples(portio::PortIo &p);
    void endTransfer(portio::PortIo &p, int endWrites);
    void resetTail(portio::PortIo &p);

    GeneratorState &m_s;
    InstrumentGlobals &m_g;
    PortDriver &m_driver;
    uint8_t m_c = 0; // control value of the current frame, bit 3 set
};
