#include "model/steplevels.h"

#include <algorithm>

namespace showdeck {

void followLevel(Sliders &level, const SceneChannel *previous, int64_t item)
{
    if (!previous) {
        level.Dif = level.ChannelValue;
        level.Prev = level.ChannelValue;
        return;
    }
    // A channel the step before has no level for (patched during the run)
    // stood dark: it fades from level 0, fader 255, as a new channel starts.
    const SlidersPtr p = previous->Item(item);
    // Stored levels from a file may lie anywhere in 16 bits; a distance
    // that does not fit keeps the item's former Dif.
    const int32_t c = level.ChannelValue;
    const int32_t before = p ? p->ChannelValue : DarkFader;
    const int32_t d = before < c ? c - before : before - c;
    if (d <= INT16_MAX)
        level.Dif = static_cast<int16_t>(d);
    level.Prev = static_cast<int16_t>(before);
}

void followStep(const SceneStep &step, const SceneStep *before)
{
    const SceneChannelPtr levels = step.SceneChannel();
    const SceneChannelPtr previous = before ? before->SceneChannel() : nullptr;
    for (int32_t i = 1; i <= levels->Count(); ++i)
        followLevel(*levels->Item(i), previous.get(), i);
}

std::vector<int64_t> moveStepLevels(SceneChannel &levels, const std::vector<FixturePlace> &places)
{
    const int64_t saved = levels.Count();
    SceneChannel moved;
    std::vector<int64_t> gained;
    for (const FixturePlace &p : places) {
        if (p.savedStart >= saved)
            break;
        const bool whole = p.savedStart + p.savedChannels <= saved;
        const int64_t n = whole ? p.newChannels : std::min<int64_t>(saved - p.savedStart, p.newChannels);
        for (int64_t i = 0; i < n; ++i) {
            const QString key = QString::number(moved.Count() + 1);
            if (i < p.savedChannels) {
                const SlidersPtr s = levels.Item(p.savedStart + i + 1);
                moved.Add(key, s->ChannelValue, s->Changed, s->Dif, s->Prev);
            } else {
                // Fader 255 sends level 0: the new channel stays dark,
                // and with nothing to fade from it does not move.
                moved.Add(key, DarkFader, false, 0, DarkFader);
                gained.push_back(moved.Count());
            }
        }
        if (!whole)
            break;
    }
    levels = std::move(moved);
    return gained;
}

void moveLevelsWithFixtures(const Scenes &scenes, const std::vector<FixturePlace> &places)
{
    bool inPlace = true;
    int64_t channels = 0;
    for (const FixturePlace &p : places) {
        inPlace = inPlace && p.savedStart == p.newStart && p.savedChannels == p.newChannels;
        channels += p.newChannels;
    }
    for (const ScenePtr &scene : scenes) {
        const SceneStep *before = nullptr;
        for (const SceneStepPtr &step : *scene->Steps()) {
            const SceneChannelPtr levels = step->SceneChannel();
            if (!inPlace || levels->Count() > channels) {
                const SceneChannel *previous = before ? before->SceneChannel().get() : nullptr;
                for (const int64_t item : moveStepLevels(*levels, places))
                    followLevel(*levels->Item(item), previous, item);
            }
            before = step.get();
        }
    }
}

} // namespace showdeck
