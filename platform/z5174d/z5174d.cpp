// Our stand-in for the DMX interface driver. It keeps the 512 levels of the
// universe, sends them to the local OLA daemon (olad) when one is running,
// and, when Z5174D_LOG names a file, appends one line per call
// ("SetData 3 255"), for tests and for users without an interface. The
// variable is read once, at the first call after the library is loaded.
//
// None of the calls waits for olad: a sender thread connects, sends at most
// 44 frames a second while levels change and one a second otherwise, and
// tries again once a second when olad is not there or goes away. Its own
// messages go to the file named by Z5174D_OLA_LOG, else to stderr.
// Z5174D_OLA=off turns the output off.

#include "z5174d.h"

#include "framesender.h"
#include "olalink.h"
#include "olasettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

using z5174d::kChannels;

// The call log. Opened at its first line and kept open: opening the file for
// every call cost microseconds, at times a millisecond, on the program's
// thread. Each line is flushed at once, so the file can be read after any
// call. Only used under the driver's lock.
class CallLog
{
public:
    CallLog() = default;
    CallLog(const CallLog &) = delete;
    CallLog &operator=(const CallLog &) = delete;
    ~CallLog()
    {
        if (m_file)
            std::fclose(m_file);
    }

    void write(const char *format, int32_t a = 0, int32_t b = 0)
    {
        if (!m_chosen) {
            m_chosen = true;
            const char *path = std::getenv("Z5174D_LOG");
            if (path && *path)
                m_file = std::fopen(path, "ae");
        }
        if (!m_file)
            return;
        std::fprintf(m_file, format, a, b);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }

private:
    bool m_chosen = false;
    FILE *m_file = nullptr;
};

// The sender thread's messages. The file is chosen once, at the first
// StartDevice, so the thread never reads the environment. Both are constant-
// initialised and outlive the sender.
std::mutex g_outputLock;
std::string g_outputPath;

void chooseOutputLog(const char *path)
{
    std::lock_guard<std::mutex> guard(g_outputLock);
    g_outputPath = path ? path : "";
}

void logOutput(const std::string &line)
{
    std::lock_guard<std::mutex> guard(g_outputLock);
    FILE *f = g_outputPath.empty() ? nullptr : std::fopen(g_outputPath.c_str(), "a");
    std::fprintf(f ? f : stderr, "z5174d: %s\n", line.c_str());
    if (f)
        std::fclose(f);
}

struct DriverState
{
    std::mutex lock;
    int32_t channelCount = kChannels;
    bool started = false;
    bool linkChosen = false;
    CallLog calls;
    // Declared last: its thread is stopped before anything else goes away.
    z5174d::FrameSender sender{logOutput};
};

DriverState &state()
{
    static DriverState s;
    return s;
}

// The levels set so far as one whole state, committed or marked.
int32_t wholeState(void (z5174d::FrameSender::*hand)(), const char *name)
{
    DriverState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    (s.sender.*hand)();
    s.calls.write(name);
    return 1;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t StartDevice()
{
    DriverState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.linkChosen) {
        s.linkChosen = true;
        chooseOutputLog(std::getenv("Z5174D_OLA_LOG"));
        std::string why;
        if (z5174d::olaOutputWanted(std::getenv("Z5174D_OLA"))) {
            if (auto settings =
                    z5174d::olaSettingsFrom(std::getenv("Z5174D_OLA_UNIVERSE"), std::getenv("Z5174D_OLA_PORT"), &why))
                s.sender.attach(z5174d::makeOlaLink(*settings));
            else
                logOutput(why);
        }
    }
    s.started = true;
    s.sender.start();
    s.calls.write("StartDevice");
    return 1;
}

__attribute__((visibility("default"))) int32_t SetChannelCount(int32_t count)
{
    DriverState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.channelCount = std::clamp(count, 0, kChannels);
    s.calls.write("SetChannelCount %d", count);
    return 1;
}

__attribute__((visibility("default"))) int32_t SetData(int32_t channel, int32_t level)
{
    DriverState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Channels outside the universe are ignored; levels are clamped to a byte.
    if (channel < 1 || channel > kChannels)
        return 0;
    const int32_t clamped = std::clamp(level, 0, 255);
    s.sender.set(channel - 1, static_cast<uint8_t>(clamped));
    s.calls.write("SetData %d %d", channel, clamped);
    return 1;
}

__attribute__((visibility("default"))) int32_t CommitFrame()
{
    return wholeState(&z5174d::FrameSender::commit, "CommitFrame");
}

__attribute__((visibility("default"))) int32_t MarkFrame()
{
    return wholeState(&z5174d::FrameSender::mark, "MarkFrame");
}

__attribute__((visibility("default"))) int32_t StopDevice()
{
    DriverState &s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.started = false;
    s.sender.stop();
    s.calls.write("StopDevice");
    return 1;
}

} // extern "C"
