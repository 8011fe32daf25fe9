#pragma once

// The DMX interface driver library, as the show program binds it by name at
// run time. C linkage, 32-bit integer arguments; results are never read.

#include <cstdint>

extern "C" {
int32_t StartDevice();
int32_t SetChannelCount(int32_t count);
int32_t SetData(int32_t channel, int32_t level);
int32_t StopDevice();
}
