/*
 * Copies fader readings into the levels of a scene's step, either in a newly added step or over an
 * existing one. Both functions call followStep after the levels are written, because it relates a
 * step to the one before it.
 */
#include "scenes/steprecorder.h"

#include "model/steplevels.h"

namespace showdeck {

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
    // The new step is already in the list, so its predecessor sits at Count - 1: after the third
    // step is added, that is Item(2). A first step has none and passes null.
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
    // Item counts from 1 and k from 0: with k = 1, step 2 follows step 1, and then step 3 follows
    // the new step 2.
    followStep(*step, k >= 1 ? steps->Item(k).get() : nullptr);
    if (const SceneStepPtr next = steps->Item(k + 2))
        followStep(*next, step.get());
    return true;
}

} // namespace showdeck
