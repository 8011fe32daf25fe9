#include "recorderport.h"

#include "portio/portio.h"

namespace recorder {

namespace {

// Status bits 6..3 are the nibble; the busy line (bit 7) is dropped.
uint8_t nibble(portio::PortIo &p)
{
    p.readStatus();
    return uint8_t((p.readStatus() >> 3) & 0x0F);
}

uint8_t readByte(portio::PortIo &p, uint8_t highSelect, uint8_t lowSelect)
{
    p.writeData(highSelect);
    p.writeData(highSelect);
    const uint8_t high = nibble(p);
    p.writeData(lowSelect);
    p.writeData(lowSelect);
    const uint8_t low = nibble(p);
    return uint8_t(high * 16 + low);
}

} // namespace

std::pair<uint8_t, uint8_t> readSamplePair(portio::PortIo &p)
{
    const uint8_t select = p.readControl() | 2;
    for (int i = 0; i < 4; ++i)
        p.writeControl(select);
    // Five samples are skipped.
    for (int i = 0; i < 5; ++i) {
        p.writeData(0xFB);
        p.writeData(0xFB);
        p.writeData(0xFF);
        p.writeData(0xFF);
    }
    // CH1: high nibble under 0xFF, low under 0xFE; CH2 under 0xFD, 0xFC.
    const uint8_t ch1 = readByte(p, 0xFF, 0xFE);
    const uint8_t ch2 = readByte(p, 0xFD, 0xFC);
    p.writeData(0xFB);
    p.writeData(0xFF);
    p.writeControl(p.readControl() & uint8_t(~2u));
    return {ch1, ch2};
}

} // namespace recorder
