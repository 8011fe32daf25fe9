#pragma once

// Access to one PC parallel port, one register at a time.
//
// The three registers sit at the port's base address: data (base, written),
// status (base + 1, read) and control (base + 2, read, modify, write). The
// instrument routines build their whole protocols from these primitives; the
// timing of a handshake comes only from the accesses themselves, so no
// backend may sleep or buffer.
//
// Every primitive does nothing while the port is not open: a write is
// dropped and a read gives 0xFF, the level of lines that nothing drives.
// No backend ever performs raw I/O instructions.

#include <cstdint>

namespace portio {

enum class Register : uint8_t { Data = 0, Status = 1, Control = 2 };

class PortIo
{
public:
    virtual ~PortIo() = default;

    virtual bool isOpen() const = 0;
    virtual void write(Register reg, uint8_t value) = 0;
    virtual uint8_t read(Register reg) = 0;

    // Shorthands for the accesses the protocols use.
    void writeData(uint8_t v) { write(Register::Data, v); }
    uint8_t readStatus() { return read(Register::Status); }
    uint8_t readControl() { return read(Register::Control); }
    void writeControl(uint8_t v) { write(Register::Control, v); }
};

// What a read gives when nothing answers.
inline constexpr uint8_t kFloatingLines = 0xFF;

// A port with nothing behind it. Closed by default (what the program holds
// when no parallel port could be opened); an open one discards writes,
// answers every status read with a fixed value and reads back the last
// control value written, as a port without an instrument does.
class NullPort : public PortIo
{
public:
    explicit NullPort(bool open = false, uint8_t statusAnswer = kFloatingLines)
        : m_open(open)
        , m_status(statusAnswer)
    {}

    bool isOpen() const override { return m_open; }
    void write(Register reg, uint8_t value) override;
    uint8_t read(Register reg) override;

private:
    bool m_open;
    uint8_t m_status;
    uint8_t m_data = 0xFF;
    uint8_t m_control = 0;
};

} // namespace portio
