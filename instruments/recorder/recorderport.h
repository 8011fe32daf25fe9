#pragma once

// The recorder's read of one sample pair from the instrument, on the port's
// three registers. The bytes come as the converter gives them: unlike the
// scope's burst read they are not inverted.

#include <cstdint>
#include <utility>

namespace portio {
class PortIo;
}

namespace recorder {

// LueData: (CH1, CH2) raw bytes.
std::pair<uint8_t, uint8_t> readSamplePair(portio::PortIo &port);

} // namespace recorder
