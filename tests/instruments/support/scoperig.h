/*
 * Builds a whole test bench in one constructor. Time stands still until the code under test pumps
 * messages; each pump then adds msPerPump, which is zero unless a test sets it.
 */
#pragma once

// The hardware layer wired to the oscilloscope emulator through a recording
// port, with hardware mode on and a fake clock.

#include "hardware/portdriver.h"
#include "hardware/scopehardware.h"
#include "scope/globals.h"
#include "instruments/support/vsa220emulator.h"

#include "portio/recordingport.h"

#include <memory>

namespace testsupport {

struct ScopeRig
{
    ScopeRig()
        : driver([this](uint16_t, std::string &) {
            auto port = std::make_unique<portio::RecordingPort>(emu);
            rec = port.get();
            return port;
        })
        , hw(g, driver)
    {
        g.DemoMode = false;
        driver.applyLptBase(g);
        // The factory must have run by now, because rec is null until it does.
        rec->clear();
        ScopeHardware::Hooks hooks;
        hooks.nowMs = [this] { return clockMs; };
        hooks.processMessages = [this] {
            ++pumps;
            clockMs += msPerPump;
        };
        hooks.idle = [this] { ++idles; };
        hooks.releaseRunButtons = [this] { ++releases; };
        hw.setHooks(hooks);
    }

    // Order matters: the emulator and rec come before the driver whose factory uses them, and hw
    // comes last.
    InstrumentGlobals g;
    Vsa220Emulator emu;
    portio::RecordingPort *rec = nullptr;
    PortDriver driver;
    ScopeHardware hw;
    int64_t clockMs = 0;
    int64_t msPerPump = 0;
    int pumps = 0;
    int idles = 0;
    int releases = 0;
};

} // namespace testsupport
