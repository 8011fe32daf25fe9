/*
 * Puts every change of an acquisition setting through one gate. A setter picks the setting and the
 * globals' field for its channel and calls write(), which asks admit() and stores the value only
 * on a yes. admit() builds on admitQuietly(), where the owners' record in the globals decides, and
 * adds the report of a refusal.
 */
#include "acquisitiondoor.h"

#include "globals.h"

#include "hardware/triglevel.h"

bool AcquisitionDoor::admitQuietly(Writer who, Setting s)
{
    Ownership &o = m_g->Owners;
    // The record is asked first and then told the outcome, so one request is counted once, as a
    // write or as a refusal.
    if (o.mayWrite(who, s)) {
        o.counted(who, s);
        return true;
    }
    o.refusedWrite(who, s);
    return false;
}

bool AcquisitionDoor::admit(Writer who, Setting s)
{
    if (admitQuietly(who, s))
        return true;
    // The hook may be empty; the refusal has been counted by then. Its holder is looked up by the
    // output the setting belongs to.
    if (onRefused)
        onRefused(m_g->Owners.holder(Ownership::outputOf(s)), s);
    return false;
}

template <typename T> bool AcquisitionDoor::write(Writer who, Setting s, Held<T> &field, const T &value)
{
    // On a refusal the field keeps its value, and the false goes back through the setter to its
    // caller.
    if (!admit(who, s))
        return false;
    field = value;
    return true;
}

bool AcquisitionDoor::setVolts(Writer who, int channel, uint8_t attenuation)
{
    // A channel other than 1 is taken as channel 2; the number is not checked.
    return channel == 1 ? write(who, Setting::VoltsCh1, m_g->AttCh1, attenuation)
                        : write(who, Setting::VoltsCh2, m_g->AttCh2, attenuation);
}

bool AcquisitionDoor::setCoupling(Writer who, int channel, const Coupling &c)
{
    return channel == 1 ? write(who, Setting::CouplingCh1, m_g->CouplingCh1, c)
                        : write(who, Setting::CouplingCh2, m_g->CouplingCh2, c);
}

bool AcquisitionDoor::setPosition(Writer who, int channel, int32_t position)
{
    return channel == 1 ? write(who, Setting::PositionCh1, m_g->PositionCh1, position)
                        : write(who, Setting::PositionCh2, m_g->PositionCh2, position);
}

bool AcquisitionDoor::setTimeCode(Writer who, uint8_t code)
{
    // Code, value and both modes share Setting::TimeBase, so a caller that changes several of them
    // makes several counted requests.
    return write(who, Setting::TimeBase, m_g->TimeCode, code);
}

bool AcquisitionDoor::setTimeValue(Writer who, int32_t value)
{
    return write(who, Setting::TimeBase, m_g->TimeValue, value);
}

bool AcquisitionDoor::setGsMode(Writer who, bool on)
{
    return write(who, Setting::TimeBase, m_g->GsMode, on);
}

bool AcquisitionDoor::setSpectrumMode(Writer who, bool on)
{
    return write(who, Setting::TimeBase, m_g->SpectrumMode, on);
}

bool AcquisitionDoor::setTrigOff(Writer who, uint8_t off)
{
    return write(who, Setting::Trigger, m_g->TrigOff, off);
}

bool AcquisitionDoor::setTrigSource(Writer who, uint8_t source)
{
    return write(who, Setting::Trigger, m_g->TrigSource, source);
}

bool AcquisitionDoor::setTrigEdge(Writer who, uint8_t edge)
{
    return write(who, Setting::Trigger, m_g->TrigEdge, edge);
}

bool AcquisitionDoor::setTrigLevel(Writer who, uint8_t level)
{
    return write(who, Setting::Trigger, m_g->TrigLevel, level);
}

void AcquisitionDoor::mapTriggerLevel()
{
    // No Writer is asked for, since this works from settings already stored. DoorPass has a
    // private constructor, open to this class as its friend.
    set_trig_level(*m_g, DoorPass());
}
