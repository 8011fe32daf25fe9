#pragma once

// The parallel port through Linux ppdev (/dev/parportN).
//
// A base address selects the device whose kernel-reported base address
// (/proc/sys/dev/parport/parportN/base-addr) matches. Opening claims the port
// exclusively and never waits: a port that another program or driver holds
// counts as not available. Both folders can be replaced, so tests run on a
// fake table without a parallel port.

#include "portio.h"

#include <optional>
#include <string>

namespace portio {

struct PortLookup
{
    std::string procRoot = "/proc/sys/dev/parport";
    std::string devRoot = "/dev";
};

// The device path ("/dev/parport0") whose base address is base, or nullopt.
std::optional<std::string> findParportDevice(uint16_t base, const PortLookup &lookup = {});

class PpdevPort : public PortIo
{
public:
    PpdevPort() = default;
    ~PpdevPort() override;
    PpdevPort(const PpdevPort &) = delete;
    PpdevPort &operator=(const PpdevPort &) = delete;

    // Opens and claims the port at base; false (and lastError()) when there
    // is no such device or it cannot be claimed at once. An open port is
    // closed first.
    bool open(uint16_t base, const PortLookup &lookup = {});
    void close();
    const std::string &lastError() const { return m_error; }
    const std::string &device() const { return m_device; }

    bool isOpen() const override { return m_fd >= 0; }
    void write(Register reg, uint8_t value) override;
    uint8_t read(Register reg) override;

private:
    int m_fd = -1;
    std::string m_device;
    std::string m_error;
};

} // namespace portio
