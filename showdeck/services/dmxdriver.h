#pragma once

// The program's binding of the DMX interface driver library "z5174d". Each
// function is bound by name on its first call; a missing library or
// function, and every result, is ignored: without the library the program
// simply runs without DMX output.

#include <QString>
#include <QStringList>

#include <memory>

namespace rt {
class RuntimeLibrary;
}

class DmxDriver
{
public:
    virtual ~DmxDriver() = default;
    virtual void StartDevice() = 0;
    virtual void SetChannelCount(int count) = 0;
    virtual void SetData(int channel, int level) = 0;
    virtual void StopDevice() = 0;
    // The levels sent so far are one whole state that must reach the wire
    // in a frame of its own (a fade's last levels, before the next step's
    // jump). A driver that cannot tell frames apart ignores it.
    virtual void CommitFrame() {}
    // The levels sent so far are one whole state that a later one may
    // replace (a tick of a fade): no frame carries part of one. A driver that
    // cannot tell frames apart ignores it.
    virtual void MarkFrame() {}
};

// The real binding: loads "z5174d" from `folder` (empty: the program's
// folder) when the first call comes.
class Z5174dDriver : public DmxDriver
{
public:
    explicit Z5174dDriver(QString folder = {});
    ~Z5174dDriver() override;

    void StartDevice() override;
    void SetChannelCount(int count) override;
    void SetData(int channel, int level) override;
    void StopDevice() override;
    void CommitFrame() override;
    void MarkFrame() override;

    bool isLoaded() const;

private:
    QString m_folder;
    std::unique_ptr<rt::RuntimeLibrary> m_library;
    rt::RuntimeLibrary &library();
};

// Remembers every call as the stand-in library logs it ("SetData 3 255"),
// for tests of the windows that drive the interface.
class RecordingDmxDriver : public DmxDriver
{
public:
    void StartDevice() override { calls << QStringLiteral("StartDevice"); }
    void SetChannelCount(int count) override { calls << QStringLiteral("SetChannelCount %1").arg(count); }
    void SetData(int channel, int level) override { calls << QStringLiteral("SetData %1 %2").arg(channel).arg(level); }
    void StopDevice() override { calls << QStringLiteral("StopDevice"); }
    void CommitFrame() override { calls << QStringLiteral("CommitFrame"); }
    void MarkFrame() override { calls << QStringLiteral("MarkFrame"); }

    QStringList calls;
};

class FaderStrip;
class Library;

// The driver's calls that send no level: the interface's start and stop,
// its channel count, and the frames of a show. Any window may make them.
namespace dmxdevice {
void StartDevice();
void StopDevice();
void SetChannelCount(int count);
void CommitFrame();
void MarkFrame();
} // namespace dmxdevice

// The wire: a level reaches the driver only from the channel faders' event
// (the fader strip, which checks who wrote the fader) and from the library
// window's test strip, whose modal window gives every channel it tested
// back the level its fader shows.
class DmxWire
{
    static DmxDriver &driver();
    friend class ::FaderStrip;
    friend class ::Library;
};

// Tests install their own driver; nullptr goes back to the real binding.
void setDmx(DmxDriver *driver);
