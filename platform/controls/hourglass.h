#pragma once

namespace platform {

// The hourglass a window shows while it works. Each owner keeps its own, so
// turning one off never takes down another's, and it goes with its owner.
class Hourglass
{
public:
    Hourglass() = default;
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    ~Hourglass();

    void set(bool on);
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
};

} // namespace platform
