#pragma once

// The big show of the show file benchmarks: one group of a 512-channel
// fixture, 100 scenes of 20 steps, about a million levels and five million
// lines.

#include "model/showfile.h"

#include <cstdlib>

inline showdeck::ShowFile bigShow()
{
    using namespace showdeck;

    ShowFile show;
    show.fixtures.Add("0", "Wall512.dmx", 512, 1, 1);
    for (int s = 1; s <= 100; ++s) {
        const ScenePtr scene = show.scenes.Add(QString::number(s), QStringLiteral("Scene %1").arg(s));
        scene->Loops = 2;
        for (int t = 1; t <= 20; ++t) {
            const SceneStepPtr step = scene->Steps()->Add(QString::number(t), "00:02.5", "00:01.0");
            const SceneChannelPtr levels = step->SceneChannel();
            for (int k = 1; k <= 512; ++k) {
                const auto value = static_cast<int16_t>((s * 7 + t * 13 + k * 29) % 256);
                const auto prev = static_cast<int16_t>((s * 7 + (t - 1) * 13 + k * 29) % 256);
                levels->Add(QString::number(k), value, (k + t) % 3 == 0, static_cast<int16_t>(std::abs(value - prev)),
                            prev);
            }
        }
    }
    return show;
}
