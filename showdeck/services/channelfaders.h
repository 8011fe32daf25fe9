#pragma once

// The channel faders as the window rooms see them: read-only. Fader i
// sends on DMX channel i + 1. A level is written only through the fader
// strip's write entry (FaderStrip::writeFader), which takes the writer and
// asks FaderOwner. The strip builds them and alone holds them writable.

#include <cstddef>
#include <vector>

class FaderStrip;
class OrnScroller;

class ChannelFaders
{
public:
    size_t size() const { return m_faders.size(); }
    bool empty() const { return m_faders.empty(); }
    const OrnScroller *operator[](size_t i) const { return m_faders[i]; }
    const OrnScroller *at(size_t i) const { return m_faders.at(i); }
    // Fader i, or nullptr where the strip has none.
    const OrnScroller *find(int i) const
    {
        return i >= 0 && size_t(i) < m_faders.size() ? m_faders[size_t(i)] : nullptr;
    }
    const OrnScroller *const *begin() const { return m_faders.data(); }
    const OrnScroller *const *end() const { return m_faders.data() + m_faders.size(); }

private:
    friend class FaderStrip;
    std::vector<OrnScroller *> m_faders;
};
