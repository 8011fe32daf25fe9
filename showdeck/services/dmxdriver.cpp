/*
 * Sends DMX calls to one current driver. The dmxdevice functions and DmxWire::driver() ask dmx()
 * for it, which returns the driver given to setDmx() or else one shared Z5174dDriver; that class
 * looks functions up by name and skips a call whose lookup gives null.
 */
#include "dmxdriver.h"

#include "runtime/library.h"

#include <cstdint>

Z5174dDriver::Z5174dDriver(QString folder)
    : m_folder(std::move(folder))
{}

// Defined here, where RuntimeLibrary is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
Z5174dDriver::~Z5174dDriver() = default;

rt::RuntimeLibrary &Z5174dDriver::library()
{
    if (!m_library)
        m_library = std::make_unique<rt::RuntimeLibrary>(QStringLiteral("z5174d"), m_folder);
    return *m_library;
}

bool Z5174dDriver::isLoaded() const
{
    // Asks m_library directly, since library() would create it; false until a first driver call.
    return m_library && m_library->isLoaded();
}

// The library's own results are never read.
void Z5174dDriver::StartDevice()
{
    if (auto *fn = library().function<int32_t()>("StartDevice"))
        fn();
}

void Z5174dDriver::SetChannelCount(int count)
{
    if (auto *fn = library().function<int32_t(int32_t)>("SetChannelCount"))
        fn(count);
}

void Z5174dDriver::SetData(int channel, int level)
{
    if (auto *fn = library().function<int32_t(int32_t, int32_t)>("SetData"))
        fn(channel, level);
}

void Z5174dDriver::StopDevice()
{
    if (auto *fn = library().function<int32_t()>("StopDevice"))
        fn();
}

// Ours alone: a library without it keeps to its own framing.
void Z5174dDriver::CommitFrame()
{
    if (auto *fn = library().function<int32_t()>("CommitFrame"))
        fn();
}

// Ours too; a library without it sends the levels as they come.
void Z5174dDriver::MarkFrame()
{
    if (auto *fn = library().function<int32_t()>("MarkFrame"))
        fn();
}

namespace {
// Not owned: an installed driver must stay alive until setDmx() replaces it.
DmxDriver *g_installed = nullptr;
}

namespace {
DmxDriver &dmx();
}

namespace dmxdevice {
void StartDevice()
{
    dmx().StartDevice();
}
void StopDevice()
{
    dmx().StopDevice();
}
void SetChannelCount(int count)
{
    dmx().SetChannelCount(count);
}
void CommitFrame()
{
    dmx().CommitFrame();
}
void MarkFrame()
{
    dmx().MarkFrame();
}
} // namespace dmxdevice

DmxDriver &DmxWire::driver()
{
    return dmx();
}

namespace {
DmxDriver &dmx()
{
    if (g_installed)
        return *g_installed;
    // Built on the first call that finds no installed driver, then kept for later ones.
    static Z5174dDriver real;
    return real;
}
} // namespace

void setDmx(DmxDriver *driver)
{
    g_installed = driver;
}
