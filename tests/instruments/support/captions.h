#pragma once

// Whether a window shows every caption and label whole at the size it has
// (the shared window checks, support/windowhabits.h).

#include "support/windowhabits.h"

namespace testsupport {

using windowhabits::captionRoom;
using windowhabits::cutCaptions;

} // namespace testsupport
