/*
 * Plays back scripted status answers from the front of a queue, while data and control go through
 * an inner NullPort; accesses to a closed port are not counted.
 */
#include "scriptedport.h"

namespace portio {

void ScriptedPort::answer(uint8_t value, std::size_t times)
{
    // A step of zero reads would wrap its counter at the first decrement.
    if (times > 0)
        m_script.push_back(Step{value, times});
}

void ScriptedPort::write(Register reg, uint8_t value)
{
    if (!m_open)
        return;
    ++m_writes;
    m_registers.write(reg, value);
}

uint8_t ScriptedPort::read(Register reg)
{
    if (!m_open)
        return kFloatingLines;
    if (reg != Register::Status)
        return m_registers.read(reg);
    ++m_statusReads;
    if (m_script.empty())
        return m_fallback;
    Step &step = m_script.front();
    const uint8_t v = step.value;
    if (--step.left == 0)
        m_script.pop_front();
    return v;
}

} // namespace portio
