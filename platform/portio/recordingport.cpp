/*
 * Sits between a protocol and another port, passing accesses on and logging them in order. Both
 * constructors leave m_inner pointing at the port that answers, so the rest of the code need not
 * know whether it is owned. record() is the one place that adds to the log; the query methods
 * expand or sum its run counts.
 */
#include "recordingport.h"

#include <cstdio>

namespace portio {

// m_own is declared before m_inner and so is already built when m_inner takes its pointer.
RecordingPort::RecordingPort(uint8_t statusAnswer)
    : m_own(std::make_unique<NullPort>(true, statusAnswer))
    , m_inner(m_own.get())
{}

RecordingPort::RecordingPort(PortIo &inner)
    : m_inner(&inner)
{}

bool RecordingPort::isOpen() const
{
    return m_inner->isOpen();
}

void RecordingPort::record(Register reg, bool isWrite, uint8_t value)
{
    // Only the newest entry can grow, which keeps the order of accesses: writes FE, FE, FF, FE
    // give three entries with counts 2, 1, 1.
    if (!m_log.empty()) {
        Access &last = m_log.back();
        if (last.reg == reg && last.isWrite == isWrite && last.value == value) {
            ++last.count;
            return;
        }
    }
    m_log.push_back(Access{reg, isWrite, value, 1});
}

void RecordingPort::write(Register reg, uint8_t value)
{
    // A closed port drops the access, so there is nothing to log.
    if (!m_inner->isOpen())
        return;
    record(reg, true, value);
    m_inner->write(reg, value);
}

uint8_t RecordingPort::read(Register reg)
{
    if (!m_inner->isOpen())
        return kFloatingLines;
    // The value is part of the entry, so the read has to come before the logging.
    const uint8_t v = m_inner->read(reg);
    record(reg, false, v);
    return v;
}

std::size_t RecordingPort::accessCount() const
{
    std::size_t n = 0;
    for (const Access &a : m_log)
        n += a.count;
    return n;
}

std::vector<uint8_t> RecordingPort::writes(Register reg) const
{
    std::vector<uint8_t> out;
    for (const Access &a : m_log)
        if (a.isWrite && a.reg == reg)
            out.insert(out.end(), a.count, a.value);
    return out;
}

std::size_t RecordingPort::count(Register reg, bool isWrite) const
{
    std::size_t n = 0;
    for (const Access &a : m_log)
        if (a.isWrite == isWrite && a.reg == reg)
            n += a.count;
    return n;
}

std::string RecordingPort::text() const
{
    // Indexed by the numeric value of Register, so the order must follow that enum.
    static const char *const names[] = {"data", "status", "control"};
    std::string out;
    char line[48];
    for (const Access &a : m_log) {
        const int n = a.count > 1 ? std::snprintf(line, sizeof line, "%c %s %02X x%zu\n", a.isWrite ? 'W' : 'R',
                                                  names[static_cast<int>(a.reg)], a.value, a.count)
                                  : std::snprintf(line, sizeof line, "%c %s %02X\n", a.isWrite ? 'W' : 'R',
                                                  names[static_cast<int>(a.reg)], a.value);
        // snprintf returns the length it wanted, which can exceed the buffer; the append is capped
        // at the 47 characters that fit.
        if (n > 0)
            out.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
    }
    return out;
}

} // namespace portio
