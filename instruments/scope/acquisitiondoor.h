#pragma once

// The one door of the acquisition's settings: volts/div, positions,
// couplings, time base and mode, trigger (on/off, source, edge, level) and
// Run/Single. Each setter takes who writes (a Writer, made from its owner's
// key), asks the record of owners, counts the write or the refusal and
// then writes the globals' held fields (scope/held.h); a refusal tells the
// user who holds the acquisition (onRefused). The trigger level's mapping
// onto its DAC is reachable only from here (DoorPass). The window's
// handlers call these and then put the settings into the hardware.

#include "common/ownership.h"

#include <cstdint>
#include <functional>

struct Coupling;
struct InstrumentGlobals;
template <typename T> class Held;

// Made by the door alone: the routines that take it are the door's.
class DoorPass
{
    DoorPass() = default;
    friend class AcquisitionDoor;
    friend struct HeldTestAccess;
};

class AcquisitionDoor
{
public:
    explicit AcquisitionDoor(InstrumentGlobals &g)
        : m_g(&g)
    {}
    AcquisitionDoor(const AcquisitionDoor &) = delete;
    // The globals' reset keeps the door of its own object and its hook.
    AcquisitionDoor &operator=(const AcquisitionDoor &) { return *this; }

    // A write refused: `holder` drives the acquisition.
    std::function<void(Owner holder, Setting s)> onRefused;

    // Whether `who` may write `s` now; counts the write, or the refusal
    // (then told through onRefused).
    bool admit(Writer who, Setting s);
    // The same, silent on a refusal (the caller tells it in its own way).
    bool admitQuietly(Writer who, Setting s);

    bool setVolts(Writer who, int channel, uint8_t attenuation);
    bool setCoupling(Writer who, int channel, const Coupling &c);
    bool setPosition(Writer who, int channel, int32_t position);
    // The time base: its code and value; the 1GS/s mode and the spectrum
    // mode go with it.
    bool setTimeCode(Writer who, uint8_t code);
    bool setTimeValue(Writer who, int32_t value);
    bool setGsMode(Writer who, bool on);
    bool setSpectrumMode(Writer who, bool on);
    // The trigger. Its DAC value follows by mapTriggerLevel.
    bool setTrigOff(Writer who, uint8_t off);
    bool setTrigSource(Writer who, uint8_t source);
    bool setTrigEdge(Writer who, uint8_t edge);
    bool setTrigLevel(Writer who, uint8_t level);
    // The trigger DAC from the settings as they stand (after a level or a
    // source, a correction of the edges, a trigger switched on).
    void mapTriggerLevel();

private:
    // Admits, then writes one held field.
    template <typename T> bool write(Writer who, Setting s, Held<T> &field, const T &value);
    InstrumentGlobals *m_g;
};
