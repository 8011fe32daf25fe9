#pragma once

// The link to a running olad on this machine, through OLA's streaming client.

#include "framesender.h"
#include "olasettings.h"

#include <cstdint>
#include <memory>

namespace z5174d {

// True when something accepts a TCP connection on 127.0.0.1:port within
// the time given.
bool loopbackAnswers(uint16_t port, int timeoutMs);

// Null when the library was built without OLA.
std::unique_ptr<Link> makeOlaLink(const OlaSettings &settings);

} // namespace z5174d
