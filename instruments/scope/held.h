#pragma once

// A setting of the acquisition as the globals keep it: every window reads
// it, only the acquisition's door (scope/acquisitiondoor.h) writes it, and
// the hardware layer, which the door drives. A writer added elsewhere does
// not compile: it goes through the door, which asks who holds the
// acquisition and counts the write.

template <typename T> class Held
{
public:
    Held(const Held &) = default;
    Held &operator=(const Held &) = default;
    operator const T &() const { return m_value; }
    const T &get() const { return m_value; }
    const T *operator->() const { return &m_value; }

private:
    friend struct InstrumentGlobals;
    friend class AcquisitionDoor;
    friend class ScopeHardware;
    friend struct HeldTestAccess;
    constexpr Held(T value) : m_value(value) {}
    Held &operator=(const T &value)
    {
        m_value = value;
        return *this;
    }
    T m_value;
};
