#pragma once

// An olad of our own for tests and benchmarks: run as the olad user, with a
// configuration in which only the dummy plugin is enabled, no web server,
// inside a network namespace that has nothing but loopback. Nothing it does
// can reach a real network or a real interface.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace z5174d::sandbox {

// Moves the calling process into a network namespace of its own with only
// loopback up. Call it first thing in main, before any thread exists.
// Returns an empty string, or why it could not.
std::string isolateNetwork();
bool isolated();

class Olad
{
public:
    explicit Olad(uint16_t port = 9010);
    ~Olad();
    Olad(const Olad &) = delete;
    Olad &operator=(const Olad &) = delete;

    // Starts olad and waits (bounded) until it answers; false and why when it
    // cannot run here or did not come up.
    bool start(std::string *why);
    // Ends it by process id: SIGTERM, then SIGKILL after a few seconds.
    void stop();
    pid_t pid() const { return m_pid; }

    // Patches the dummy device's output port to the universe.
    bool patchDummy(unsigned universe, std::string *why);
    // The universe's current levels as olad holds them; empty on failure.
    std::optional<std::vector<uint8_t>> fetch(unsigned universe);
    // Fetches until the first levels equal `want` or the time is up.
    bool waitForLevels(unsigned universe, const std::vector<uint8_t> &want, std::chrono::milliseconds limit,
                       std::vector<uint8_t> *last = nullptr);
    // The daemon's own output, for failure messages.
    std::string log() const;

private:
    bool onlyDummyActive(std::string *why);

    uint16_t m_port;
    pid_t m_pid = -1;
    std::string m_dir;
};

// Receives every frame olad passes on for a universe, on a thread of its
// own, each with the moment it arrived.
class Listener
{
public:
    using Clock = std::chrono::steady_clock;
    struct Frame
    {
        Clock::time_point when;
        std::vector<uint8_t> levels;
    };

    explicit Listener(uint16_t port = 9010);
    ~Listener();
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    // Connects and registers for the universe; false when olad does not answer.
    bool start(unsigned universe);
    void stop();
    // What arrived so far, in order.
    std::vector<Frame> frames();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace z5174d::sandbox
