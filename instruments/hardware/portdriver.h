#pragma once

// The program's hold on the parallel port, standing in for the port driver
// component: opening and claiming the port takes the place of installing and
// starting a driver service. The port is chosen by its base address; when it
// cannot be opened the program runs with a closed port (every access does
// nothing) and NoPortDriver set, which leads to demo mode at start-up.
// Tests give the driver an opener that returns a fake or an emulator.

#include "portio/portio.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct InstrumentGlobals;

// The message shown when a hardware start finds no usable port (caption and
// text); the program then runs in demo mode.
inline constexpr const char *kPortLoadErrorCaption = "Load Error ";
inline constexpr const char *kPortLoadErrorText =
    "Could not open the parallel port.\rPlease make sure that the ppdev module is loaded\r"
    "and that you have read and write permission on /dev/parport*.";

// With NoPortDriver set and DemoMode clear, switches to demo mode and
// returns true: the caller then shows the load error. Otherwise false.
bool fallBackToDemo(InstrumentGlobals &g);

class PortDriver
{
public:
    // Returns the opened port for base, or nullptr with error filled in.
    using Opener = std::function<std::unique_ptr<portio::PortIo>(uint16_t base, std::string &error)>;

    PortDriver(); // opens real ports through ppdev
    explicit PortDriver(Opener opener);
    ~PortDriver();

    // Opens the port at base; ActiveHW() tells the result, LastError() why
    // it failed. Does nothing when a port is already open.
    void LoadPortDriver(uint16_t base);
    // Releases the port; nothing when none is open.
    void UnloadPortDriver();
    bool ActiveHW() const { return m_port != nullptr; }
    const std::string &LastError() const { return m_lastError; }
    uint16_t base() const { return m_base; }

    // The port every routine uses: the open one, or a closed null port.
    portio::PortIo &port() { return m_port ? *m_port : m_closed; }
    // One byte to an absolute address; only the open port's own three
    // registers are reachable, anything else is ignored.
    void PortOutByte(uint16_t address, uint8_t value);

    // Opens the port for LptBase (re-opening when the address changed) and
    // sets NoPortDriver from the result. With an open port the data lines go
    // to their idle 0xFF, as after the driver was first started. At window
    // creation: LptBase = LptAddress, then this; the hardware dialog calls it
    // again after changing LptBase.
    void applyLptBase(InstrumentGlobals &g);

    // An opener that looks the address up in the ppdev table.
    static Opener ppdevOpener();

private:
    Opener m_opener;
    std::unique_ptr<portio::PortIo> m_port;
    portio::NullPort m_closed;
    uint16_t m_base = 0;
    std::string m_lastError;
};
