/*
 * Holds the show's two root lists as function statics, made on the first call, looks up channel
 * presets by bounds-checked number, and resets all of it together with the playback state.
 */
#include "model/showmodule.h"

namespace showdeck {

Scenes &ShowScenes()
{
    static Scenes scenes;
    return scenes;
}

DMXname &ShowFixtures()
{
    static DMXname fixtures;
    return fixtures;
}

ChannelSliderPtr channelSliderAt(int64_t n)
{
    // With 513 elements, n = 512 is the last that passes; element 0 is never handed out.
    if (n < 1 || n >= static_cast<int64_t>(ChannelSliders.size()))
        return nullptr;
    return ChannelSliders[static_cast<size_t>(n)];
}

const ChannelSlider *channelSliderIn(int64_t n)
{
    if (n < 1 || n >= static_cast<int64_t>(ChannelSliders.size()))
        return nullptr;
    return ChannelSliders[static_cast<size_t>(n)].get();
}

void resetShowModule()
{
    // Removing the last item each time keeps the index valid until the list is empty.
    while (ShowScenes().Count() > 0)
        ShowScenes().Remove(ShowScenes().Count());
    while (ShowFixtures().Count() > 0)
        ShowFixtures().Remove(ShowFixtures().Count());
    ChannelSliders.clear();
    CurrentScene = 0;
    CurrentStep = 0;
    CurrentLoop = 0;
    FadeOffset.clear();
    FadeIncrement.clear();
    StepDone = false;
    Paused = false;
    PlayAll = false;
    LoopAll = false;
    TenthsCount = 0;
}

} // namespace showdeck
