/*
 * Register access for a port without hardware: writes land in two stored bytes, and the status
 * byte stays as constructed because a write to it matches neither branch.
 */
#include "portio.h"

namespace portio {

void NullPort::write(Register reg, uint8_t value)
{
    if (!m_open)
        return;
    if (reg == Register::Data)
        m_data = value;
    else if (reg == Register::Control)
        m_control = value;
}

uint8_t NullPort::read(Register reg)
{
    if (!m_open)
        return kFloatingLines;
    switch (reg) {
    case Register::Data:
        return m_data;
    case Register::Status:
        return m_status;
    case Register::Control:
        return m_control;
    }
    return kFloatingLines;
}

} // namespace portio
