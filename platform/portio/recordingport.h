#pragma once

// A port that logs every access, for tests and for looking at a protocol.
// The log is run-length encoded: a run of equal accesses (same register,
// direction and value) is one entry with a count, so the 10000 writes of a
// pulse stay one readable line. Reads are answered by the port it wraps, or,
// without one, as an open NullPort with the given status answer would.

#include "portio.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace portio {

struct Access
{
    Register reg = Register::Data;
    bool isWrite = true;
    uint8_t value = 0;
    std::size_t count = 1;

    bool operator==(const Access &) const = default;
};

class RecordingPort : public PortIo
{
public:
    // Without an inner port: open, status reads give statusAnswer.
    explicit RecordingPort(uint8_t statusAnswer = kFloatingLines);
    // Wraps inner (not owned; it must outlive this port).
    explicit RecordingPort(PortIo &inner);

    bool isOpen() const override;
    void write(Register reg, uint8_t value) override;
    uint8_t read(Register reg) override;

    const std::vector<Access> &log() const { return m_log; }
    void clear() { m_log.clear(); }
    // Number of single accesses logged.
    std::size_t accessCount() const;
    // Every value written to reg, one entry per write, in order.
    std::vector<uint8_t> writes(Register reg) const;
    // Number of single accesses of one kind.
    std::size_t count(Register reg, bool isWrite) const;
    // One line per entry: "W data FE x2", "R status 78".
    std::string text() const;

private:
    void record(Register reg, bool isWrite, uint8_t value);

    std::unique_ptr<NullPort> m_own;
    PortIo *m_inner;
    std::vector<Access> m_log;
};

} // namespace portio
