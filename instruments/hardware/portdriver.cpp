/*
 * Owns at most one open parallel port and reopens it when the configured base address changes. The
 * opener supplies the port, applyLptBase() records in NoPortDriver whether that worked, and
 * fallBackToDemo() turns that flag into demo mode, so it must run afterwards.
 */
#include "portdriver.h"

#include "portio/ppdevport.h"
#include "scope/globals.h"

PortDriver::PortDriver()
    : PortDriver(ppdevOpener())
{}

PortDriver::PortDriver(Opener opener)
    : m_opener(std::move(opener))
{}

PortDriver::~PortDriver() = default;

PortDriver::Opener PortDriver::ppdevOpener()
{
    return [](uint16_t base, std::string &error) -> std::unique_ptr<portio::PortIo> {
        auto port = std::make_unique<portio::PpdevPort>();
        if (!port->open(base)) {
            error = port->lastError();
            return nullptr;
        }
        return port;
    };
}

void PortDriver::LoadPortDriver(uint16_t base)
{
    if (m_port)
        return;
    std::string error;
    std::unique_ptr<portio::PortIo> opened = m_opener ? m_opener(base, error) : nullptr;
    // A port object that is not open is dropped, so a non-null m_port means the opener delivered
    // an open port.
    if (opened && !opened->isOpen()) {
        opened.reset();
        if (error.empty())
            error = "the port did not open";
    }
    if (!opened) {
        m_lastError = error.empty() ? std::string("no port driver") : error;
        return;
    }
    // The base changes only on success.
    m_port = std::move(opened);
    m_base = base;
}

void PortDriver::UnloadPortDriver()
{
    m_port.reset();
}

void PortDriver::PortOutByte(uint16_t address, uint8_t value)
{
    // With base 888, addresses 888 to 890 pass and become registers 0 to 2.
    if (!m_port || address < m_base || address > m_base + 2)
        return;
    m_port->write(static_cast<portio::Register>(address - m_base), value);
}

void PortDriver::applyLptBase(InstrumentGlobals &g)
{
    // Unloading must come first, because LoadPortDriver() returns at once while a port is held.
    if (m_port && m_base != g.LptBase)
        UnloadPortDriver();
    LoadPortDriver(g.LptBase);
    g.NoPortDriver = !ActiveHW();
    if (ActiveHW())
        PortOutByte(g.LptBase, 255);
}

bool fallBackToDemo(InstrumentGlobals &g)
{
    if (!g.NoPortDriver || g.DemoMode)
        return false;
    g.DemoMode = true;
    return true;
}
