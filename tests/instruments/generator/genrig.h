/*
 * Gives a test ready state, emulator and port; the factory lambda hands the recording port's
 * ownership to the driver and keeps only the raw pointer rec, valid while the driver holds that
 * port.
 */
#pragma once

// The generator's port protocol wired to the generator emulator through a
// recording port, hardware on.

#include "generator/genport.h"
#include "generator/genstate.h"
#include "hardware/portdriver.h"
#include "instruments/support/wfg30emulator.h"
#include "scope/globals.h"

#include "portio/recordingport.h"

#include <memory>

namespace testsupport {

struct GenRig
{
    explicit GenRig(uint8_t initialControl = 0x06)
        : emu(initialControl)
        , driver([this](uint16_t, std::string &) {
            auto p = std::make_unique<portio::RecordingPort>(emu);
            rec = p.get();
            return p;
        })
        , port(s, g, driver)
    {
        g.DemoMode = false;
        driver.applyLptBase(g);
        // Drops the accesses made while the base was applied, so tests count only their own.
        rec->clear();
        s.GenHardware = 10;
        s.allocateTables();
    }

    InstrumentGlobals g;
    GeneratorState s;
    Wfg30Emulator emu;
    portio::RecordingPort *rec = nullptr;
    PortDriver driver;
    GenPort port;
};

} // namespace testsupport
