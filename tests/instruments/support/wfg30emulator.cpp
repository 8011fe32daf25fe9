/*
 * Replays the generator's side of the port as a state machine driven by control writes; data
 * writes merely park a byte until a strobe takes it. control() first checks bit 1, then handles
 * the start or end of a selection, and only then looks for a strobe. The shift register and the
 * memory address outlive a selection.
 */
#include "wfg30emulator.h"

#include <cstdio>

namespace testsupport {

Wfg30Emulator::Wfg30Emulator(uint8_t initialControl)
    : m_control(initialControl)
    , m_bit1(initialControl & 0x02)
    , m_memory(32768, 0)
{}

uint8_t Wfg30Emulator::read(portio::Register reg)
{
    switch (reg) {
    case portio::Register::Data:
        return m_data;
    case portio::Register::Control:
        return m_control;
    case portio::Register::Status:
        break;
    }
    return portio::kFloatingLines;
}

void Wfg30Emulator::write(portio::Register reg, uint8_t value)
{
    if (reg == portio::Register::Data)
        m_data = value;
    else if (reg == portio::Register::Control)
        control(value);
}

void Wfg30Emulator::control(uint8_t value)
{
    const uint8_t old = m_control;
    m_control = value;
    // The new level is adopted after reporting, so one flip gives one violation and not one per
    // later write.
    if ((value & 0x02) != m_bit1) {
        char text[64];
        std::snprintf(text, sizeof text, "control bit 1 changed: %02X", value);
        m_violations.emplace_back(text);
        m_bit1 = value & 0x02;
    }
    const bool wasSelected = old & 0x08, isSelected = value & 0x08;
    if (isSelected && !wasSelected) {
        m_holding = true;
        m_holdValue = value;
        // Starts at zero because the selecting write itself is not a repeat.
        m_holds.push_back(0);
        m_latched = false;
        m_strobes.clear();
    }
    if (!isSelected) {
        if (wasSelected && !m_latched)
            m_unlatched.push_back(m_strobes);
        m_holding = false;
        return;
    }
    if (m_holding) {
        // The first different value ends the hold for good, even if the old value returns.
        if (value == m_holdValue)
            ++m_holds.back();
        else
            m_holding = false;
    }
    if (!(value & 0x01) || (old & 0x01))
        return; // not a rising edge of STROBE
    m_strobes.push_back(m_data);
    switch (m_data) {
    case 0x7F:
    case 0xFF:
        m_shift = (m_shift << 1) | (m_data >> 7);
        break;
    case 0xDF:
        // The first sixteen bits shifted in form the frequency word.
        m_latches.push_back({static_cast<uint16_t>(m_shift >> 16), static_cast<uint16_t>(m_shift & 0xFFFF)});
        m_latched = true;
        m_address = 0;
        break;
    case 0xBF:
        m_address = (m_address + 1) % 32768;
        break;
    case 0x3F:
        // Only the newest eight bits are stored; after address 32767 the next is 0.
        m_memory[m_address] = static_cast<uint8_t>(m_shift & 0xFF);
        m_address = (m_address + 1) % 32768;
        break;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "strobe on data %02X", m_data);
        m_violations.emplace_back(text);
        break;
    }
    }
}

} // namespace testsupport
