/*
 * Finds the device for a base address by scanning the lookup folders, then drives it through ppdev
 * ioctls. open() stores the descriptor only after opening, exclusive mode and claim have all
 * succeeded, so m_fd alone tells whether the port is usable, and read, write and close test
 * nothing else. A failure on the way closes the local descriptor and leaves the reason in m_error.
 */
#include "ppdevport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace portio {

namespace {

// The first number of a base-addr file ("888\t1912"), or nullopt.
std::optional<unsigned long> readBaseAddress(const std::filesystem::path &file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::string word;
    // Extraction stops at white space, so "888\t1912" yields "888". Ten characters are enough for
    // the largest 32-bit number, 4294967295.
    if (!(in >> word) || word.empty() || word.size() > 10)
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(word.c_str(), &end, 10);
    // The whole word must be digits to the end: "888x" is refused, not read as 888.
    if (errno != 0 || end == word.c_str() || *end != '\0')
        return std::nullopt;
    return v;
}

// Reads errno, so call it before ::close or any other call that may overwrite it.
std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

std::optional<std::string> findParportDevice(uint16_t base, const PortLookup &lookup)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(lookup.procRoot, ec), end;
    if (ec)
        return std::nullopt;
    // Lowest matching number first, whatever order the folder lists them in.
    std::optional<long> best;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        // Seven letters plus one to five further characters: "parport0" goes on to the digit
        // check, a bare "parport" does not.
        if (name.rfind("parport", 0) != 0 || name.size() == 7 || name.size() > 12)
            continue;
        const std::string digits = name.substr(7);
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto addr = readBaseAddress(it->path() / "base-addr");
        if (!addr || *addr != base)
            continue;
        const long n = std::strtol(digits.c_str(), nullptr, 10);
        // Compared as numbers, so parport2 wins over parport10.
        if (!best || n < *best)
            best = n;
    }
    if (!best)
        return std::nullopt;
    return (fs::path(lookup.devRoot) / ("parport" + std::to_string(*best))).string();
}

PpdevPort::~PpdevPort()
{
    close();
}

bool PpdevPort::open(uint16_t base, const PortLookup &lookup)
{
    close();
    m_error.clear();
    const auto device = findParportDevice(base, lookup);
    if (!device) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", base);
        m_error = std::string("no parallel port at address ") + hex;
        return false;
    }
    // Non-blocking, and exclusive: a claim that would have to wait for
    // another holder fails instead.
    const int fd = ::open(device->c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = systemError("cannot open " + *device);
        return false;
    }
    // Must precede PPCLAIM, since exclusive access is settled when the driver registers the device
    // at the first claim.
    if (::ioctl(fd, PPEXCL) != 0) {
        m_error = systemError("cannot reserve " + *device);
        ::close(fd);
        return false;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        m_error = systemError(*device + " is in use");
        ::close(fd);
        return false;
    }
    // Compatibility mode with direction 0 makes the host drive the data lines.
    int mode = IEEE1284_MODE_COMPAT;
    ::ioctl(fd, PPSETMODE, &mode);
    int forward = 0;
    ::ioctl(fd, PPDATADIR, &forward);
    m_fd = fd;
    m_device = *device;
    return true;
}

void PpdevPort::close()
{
    // Lets open() and the destructor call this in any state. m_error is left alone, so the last
    // failure stays readable after closing.
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, PPRELEASE);
    ::close(m_fd);
    m_fd = -1;
    m_device.clear();
}

void PpdevPort::write(Register reg, uint8_t value)
{
    if (m_fd < 0)
        return;
    unsigned char v = value;
    switch (reg) {
    case Register::Data:
        ::ioctl(m_fd, PPWDATA, &v);
        break;
    case Register::Control:
        ::ioctl(m_fd, PPWCONTROL, &v);
        break;
    case Register::Status:
        break; // read-only
    }
}

uint8_t PpdevPort::read(Register reg)
{
    if (m_fd < 0)
        return kFloatingLines;
    unsigned char v = kFloatingLines;
    // Stays -1 if no case matches, so that path and a failed ioctl both end in the floating value.
    int rc = -1;
    switch (reg) {
    case Register::Data:
        rc = ::ioctl(m_fd, PPRDATA, &v);
        break;
    case Register::Status:
        rc = ::ioctl(m_fd, PPRSTATUS, &v);
        break;
    case Register::Control:
        rc = ::ioctl(m_fd, PPRCONTROL, &v);
        break;
    }
    return rc == 0 ? v : kFloatingLines;
}

} // namespace portio
