// Our stand-in for the DMX interface driver. It keeps the 512 levels of the
// universe and, when Z5174D_LOG names a file, appends one line per call
// ("SetData 3 255"), for tests and for users without an interface.

#include "z5174d.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kChannels = 512;

struct DriverState
{
    std::mutex lock;
    std::array<uint8_t, kChannels> levels{};
    int32_t channelCount = kChannels;
    bool started = false;
};

DriverState &state()
{
    static DriverState s;
    return s;
}

void logCall(const char *format, int32_t a = 0, int32_t b = 0)
{
    const char *path = std::getenv("Z5174D_LOG");
    if (!path || !*path)
        return;
    if (FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, format, a, b);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t StartDevice()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().started = true;
    logCall("StartDevice");
    return 1;
}

__attribute__((visibility("default"))) int32_t SetChannelCount(int32_t count)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().channelCount = std::clamp(count, 0, kChannels);
    logCall("SetChannelCount %d", count);
    return 1;
}

__attribute__((visibility("default"))) int32_t SetData(int32_t channel, int32_t level)
{
    std::lock_guard<std::mutex> guard(state().lock);
    // Channels outside the universe are ignored; levels are clamped to a byte.
    if (channel < 1 || channel > kChannels)
        return 0;
    const int32_t clamped = std::clamp(level, 0, 255);
    state().levels[static_cast<size_t>(channel - 1)] = static_cast<uint8_t>(clamped);
    logCall("SetData %d %d", channel, clamped);
    return 1;
}

__attribute__((visibility("default"))) int32_t StopDevice()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().started = false;
    logCall("StopDevice");
    return 1;
}

} // extern "C"
