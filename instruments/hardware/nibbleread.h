#pragma once

// The serial and nibble primitives the oscilloscope's sequences share.

#include "portio/portio.h"

#include <cstdint>

namespace nibbleread {

// Shifts the low `bits` bits of word out on D0, most significant first: each
// bit goes with `first` then with `second` (the two clock phases on D1),
// every write issued `times` times.
inline void clockOut(portio::PortIo &p, uint32_t word, int bits, uint8_t first, uint8_t second, int times)
{
    for (int b = bits - 1; b >= 0; --b) {
        const uint8_t bit = (word >> b) & 1;
        for (int i = 0; i < times; ++i)
            p.writeData(first | bit);
        for (int i = 0; i < times; ++i)
            p.writeData(second | bit);
    }
}

// Reads `pairs` sample pairs: D0 picks the nibble (1 high), D1 the channel
// (1 CH1); status bits 6..3 carry the nibble. Every data write is issued
// `writes` times and every status read `reads` times (the last counts).
// Pair i goes to ch1[i * stride] and ch2[i * stride], complemented or raw.
template <bool Complement>
void readPairs(portio::PortIo &p, int32_t *ch2, int32_t *ch1, int pairs, int stride, int writes, int reads)
{
    auto put = [&](uint8_t v) {
        for (int i = 0; i < writes; ++i)
            p.writeData(v);
    };
    auto get = [&]() {
        uint8_t s = 0;
        for (int i = 0; i < reads; ++i)
            s = p.readStatus();
        return (s >> 3) & 0x0F;
    };
    for (int i = 0; i < pairs; ++i) {
        put(0xFF);
        int hi = get();
        put(0xFE);
        int sample = hi * 16 + get();
        ch1[i * stride] = Complement ? 0xFF - sample : sample;
        put(0xFD);
        hi = get();
        put(0xFC);
        sample = hi * 16 + get();
        ch2[i * stride] = Complement ? 0xFF - sample : sample;
        put(0xFB); // next sample
    }
}

} // namespace nibbleread
