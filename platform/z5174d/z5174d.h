#pragma once

// The DMX interface driver library, as the show program binds it by name at
// run time. C linkage, 32-bit integer arguments; results are never read.

#include <cstdint>

extern "C" {
int32_t StartDevice();
int32_t SetChannelCount(int32_t count);
int32_t SetData(int32_t channel, int32_t level);
int32_t StopDevice();
// Ours, not the original driver's: the levels set so far are one whole state
// (a fade's last levels) and go out in a frame of their own before any level
// set after it. A program that never calls it loses nothing.
int32_t CommitFrame();
// Ours too: the levels set so far are one whole state that a later one may
// replace (a tick of a fade); no frame carries part of one.
int32_t MarkFrame();
}
