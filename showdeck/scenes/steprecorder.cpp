#include "scenes/steprecorder.h"

namespace showdeck {

namespace {

// Distance and previous level of a level c that follows level p. Stored
// levels from a file may lie anywhere in 16 bits; a distance that does not
// fit keeps the item's former Dif.
void followPrevious(Sliders &level, int16_t p)
{
    const int32_t c = level.ChannelValue;
    const int32_t d = p < c ? c - p : p - c;
    if (d <= INT16_MAX)
        level.Dif = static_cast<int16_t>(d);
    level.Prev = p;
}

// Levels of step 'step' follow those of step 'before', item by item.
void followStep(const SceneStep &step, const SceneStep *before)
{
    const SceneChannelPtr levels = step.SceneChannel();
    const SceneChannelPtr previous = before ? before->SceneChannel() : nullptr;
    for (int32_t i = 1; i <= levels->Count(); ++i) {
        const SlidersPtr level = levels->Item(i);
        if (!previous) {
            level->Dif = level->ChannelValue;
            level->Prev = level->ChannelValue;
            continue;
        }
        // A step recorded before more fixtures were patched has fewer
        // levels: nothing to fade from for the others.
        if (const SlidersPtr p = previous->Item(i))
            followPrevious(*level, p->ChannelValue);
    }
}

} // namespace

SceneStepPtr recordNewStep(Scene &scene, const std::vector<FaderReading> &faders)
{
    const StepsPtr steps = scene.Steps();
    const SceneStepPtr step = steps->Add(QString::number(steps->Count() + 1), QString(), QString());
    if (!step)
        return nullptr;
    const SceneChannelPtr levels = step->SceneChannel();
    levels->reserve(faders.size());
    for (size_t i = 0; i < faders.size(); ++i) {
        const SlidersPtr level = levels->Add(QString::number(i + 1), faders[i].value, false, 0, 0);
        if (level && faders[i].touched)
            level->Changed = true;
    }
    followStep(*step, steps->Count() < 2 ? nullptr : steps->Item(steps->Count() - 1).get());
    return step;
}

bool recordStepAgain(Scene &scene, int64_t k, const std::vector<FaderReading> &faders)
{
    const StepsPtr steps = scene.Steps();
    const SceneStepPtr step = steps->Item(k + 1);
    if (!step)
        return false;
    const SceneChannelPtr levels = step->SceneChannel();
    for (size_t i = 0; i < faders.size(); ++i) {
        const SlidersPtr level = levels->Item(static_cast<int64_t>(i) + 1);
        if (!level)
            break;
        level->ChannelValue = faders[i].value;
        if (faders[i].touched)
            level->Changed = true;
    }
    followStep(*step, k >= 1 ? steps->Item(k).get() : nullptr);
    if (const SceneStepPtr next = steps->Item(k + 2))
        followStep(*next, step.get());
    return true;
}

} // namespace showdeck
