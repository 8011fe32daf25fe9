#pragma once

// The form transparency control's logic: applying an opacity to a window
// and the fade that steps it up or down every tick. Plain C++ over a small
// window interface, so it runs on a fake window in tests.

#include <cstdint>
#include <map>
#include <string>

// What the control needs of its host window.
class LayeredWindow
{
public:
    virtual ~LayeredWindow() = default;
    virtual bool makeLayered() = 0;           // false when the platform refuses
    virtual bool setAlpha(uint8_t alpha) = 0; // false when the platform refuses
    virtual void hideWindow() = 0;
    virtual void closeWindow() = 0;
};

namespace Trans {
// 0 = applied; 1 = level outside 0..255, nothing done; 2 = a platform call failed.
int32_t SetFormTransparency(LayeredWindow *window, int32_t level);
} // namespace Trans

class TransparencyFade
{
public:
    int32_t TransparencyLevel() const { return m_level; }
    int32_t TransparencyDirection() const { return m_direction; }
    // A value outside 16 bits is refused (false) and the old one stays.
    bool setTransparencyLevel(int32_t value);
    bool setTransparencyDirection(int32_t value);

    // One 10 ms tick.
    void tick(LayeredWindow *window);

    // Persistence: keys "TransparencyLevel" and "TransparencyDirection",
    // default 0, a default value not stored.
    using Bag = std::map<std::string, int32_t>;
    Bag writeProperties() const;
    // Reads the bag and applies the level at once.
    void readProperties(const Bag &bag, LayeredWindow *window);

private:
    int16_t m_level = 0;
    int16_t m_direction = 0;
};
