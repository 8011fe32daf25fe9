#pragma once

// The link to a running olad on this machine, through OLA's streaming client.

#include "framesender.h"
#include "olasettings.h"

#include <memory>

namespace z5174d {

// Null when the library was built without OLA.
std::unique_ptr<Link> makeOlaLink(const OlaSettings &settings);

} // namespace z5174d
