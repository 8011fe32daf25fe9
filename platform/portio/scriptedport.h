#pragma once

// A port whose status line answers follow a script: each step gives a value
// for a number of reads; when the script has run out every read gives the
// fallback. Writes are kept as a real port keeps them (data and control read
// back the last value written). For tests of polling loops and timeouts.

#include "portio.h"

#include <cstddef>
#include <deque>

namespace portio {

class ScriptedPort : public PortIo
{
public:
    explicit ScriptedPort(uint8_t fallback = kFloatingLines)
        : m_fallback(fallback)
    {}

    // Appends a step: the next `times` status reads give value.
    void answer(uint8_t value, std::size_t times = 1);
    void setFallback(uint8_t value) { m_fallback = value; }
    void setOpen(bool open) { m_open = open; }
    std::size_t statusReads() const { return m_statusReads; }
    std::size_t writesDone() const { return m_writes; }

    bool isOpen() const override { return m_open; }
    void write(Register reg, uint8_t value) override;
    uint8_t read(Register reg) override;

private:
    struct Step
    {
        uint8_t value;
        std::size_t left;
    };
    std::deque<Step> m_script;
    uint8_t m_fallback;
    bool m_open = true;
    NullPort m_registers{true}; // keeps data and control
    std::size_t m_statusReads = 0;
    std::size_t m_writes = 0;
};

} // namespace portio
