#pragma once

// The tests' way past the doors: every owner's key, and the held settings
// and hardware routines that the program reaches only through the
// acquisition's door and the runs that drive the instrument. The program
// never includes this.

#include "common/ownership.h"
#include "hardware/scopehardware.h"
#include "hardware/triglevel.h"
#include "scope/acquisitiondoor.h"
#include "scope/globals.h"

struct OwnershipTestKeys
{
    static Writer of(Owner who)
    {
        switch (who) {
        case Owner::Sweep: return SweepKey{};
        case Owner::Sequence: return SequenceKey{};
        case Owner::Recall: return RecallKey{};
        case Owner::Remote: return RemoteKey{};
        case Owner::Recorder: return RecorderKey{};
        case Owner::User: break;
        }
        return UserKey{};
    }
};

// Who writes in a test: the key of `who`.
inline Writer writerOf(Owner who)
{
    return OwnershipTestKeys::of(who);
}

struct HeldTestAccess
{
    // A held setting written as a fixture sets it up.
    template <typename T> static T &edit(Held<T> &h) { return h.m_value; }
    static void set_trig_level(InstrumentGlobals &g) { ::set_trig_level(g, DoorPass()); }
    static void Set220(ScopeHardware &h) { h.Set220(); }
    static void Reset2200(ScopeHardware &h) { h.Reset2200(); }
    static void Resetoi_220(ScopeHardware &h) { h.Resetoi_220(); }
    static void asetus_1(ScopeHardware &h) { h.asetus_1(); }
    static void dac(ScopeHardware &h, uint8_t value, uint8_t channel) { h.dac(value, channel); }
    static void Set_DACs(ScopeHardware &h) { h.Set_DACs(); }
    static void Power_on_off(ScopeHardware &h) { h.Power_on_off(); }
};

// A held setting, writable in a fixture.
template <typename T> T &held(Held<T> &h)
{
    return HeldTestAccess::edit(h);
}
