/*
 * Applies an opacity to a window and fades it by a signed step per tick. Each tick applies the
 * current level first and then moves it, so the window shows the level reached by the tick before.
 * Level and direction are kept in 16 bits, and a direction of 0 means no fade is running.
 */
#include "transparency.h"

#include "runtime/numbers.h"

#include <cstdlib>

namespace Trans {

int32_t SetFormTransparency(LayeredWindow *window, int32_t level)
{
    // The range is tested before the window, so a bad level gives 1 even when the window is null.
    if (level < 0 || level > 255)
        return 1;
    bool failed = window == nullptr;
    if (window && !window->makeLayered())
        failed = true;
    if (window && !window->setAlpha(static_cast<uint8_t>(level)))
        failed = true;
    return failed ? 2 : 0;
}

} // namespace Trans

bool TransparencyFade::setTransparencyLevel(int32_t value)
{
    const auto v = rt::to16(value);
    if (!v)
        return false;
    m_level = *v;
    return true;
}

bool TransparencyFade::setTransparencyDirection(int32_t value)
{
    const auto v = rt::to16(value);
    if (!v)
        return false;
    m_direction = *v;
    return true;
}

void TransparencyFade::tick(LayeredWindow *window)
{
    if (m_direction == 0)
        return;
    const int32_t r = Trans::SetFormTransparency(window, m_level);
    if (r == 1 && m_direction < 0 && window)
        window->hideWindow();
    int16_t level = m_level;
    if (!rt::add16(level, m_direction)) {
        // Leaving the 16-bit range stops the fade where it is.
        m_direction = 0;
        return;
    }
    m_level = level;
    const int32_t step = std::abs(static_cast<int32_t>(m_direction));
    // Less than one step is left, so the fade down ends: at level 5 and direction -5 the tick
    // applies 5, reaches 0, applies that too and closes the window.
    if (m_level < step) {
        m_direction = 0;
        m_level = 0;
        Trans::SetFormTransparency(window, 0);
        if (window)
            window->closeWindow();
    }
    if (m_level > 255 - std::abs(static_cast<int32_t>(m_direction))) {
        m_direction = 0;
        m_level = 255;
    }
}

TransparencyFade::Bag TransparencyFade::writeProperties() const
{
    Bag bag;
    if (m_level != 0)
        bag["TransparencyLevel"] = m_level;
    if (m_direction != 0)
        bag["TransparencyDirection"] = m_direction;
    return bag;
}

void TransparencyFade::readProperties(const Bag &bag, LayeredWindow *window)
{
    auto get = [&](const char *key) {
        const auto it = bag.find(key);
        return it == bag.end() ? 0 : it->second;
    };
    // A missing key reads as 0, and a value refused for its size also becomes 0 instead of keeping
    // the old one.
    if (!setTransparencyLevel(get("TransparencyLevel")))
        m_level = 0;
    if (!setTransparencyDirection(get("TransparencyDirection")))
        m_direction = 0;
    Trans::SetFormTransparency(window, m_level);
}
