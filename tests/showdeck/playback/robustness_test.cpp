// Playback over damaged and changing shows: it never crashes, never spins
// inside a tick, and a show played once always comes to its end.

#include "fakeplayback.h"

#include <gtest/gtest.h>

#include <random>

using namespace playbacktest;
using namespace showdeck;

namespace {

const QString kNoTimeText = QStringLiteral("00:00.0");

// The list mixes readable times with an empty text, letters, negative parts and cut-off forms.
// Fade and wait are drawn separately, so one can be readable while the other is not.
QString randomTime(std::mt19937 &rng)
{
    static const char *times[] = {"00:00.0", "00:00.1", "00:00.5", "00:01.0", "",        "0",
                                  "xx:yy.z", "-1:-5.9", "00:00.",  "99:99.9", "00:02.3", "  :  . "};
    const QString t = QString::fromLatin1(times[rng() % std::size(times)]);
    // Long times would only make the test slow.
    return t.startsWith(QLatin1String("99")) ? QStringLiteral("00:00.2") : t;
}

// About one draw in ten falls outside 0 to 255, as far as the int16_t limits. An entry's value,
// Dif and start are drawn independently, so they need not agree: value 10, start 200 and Dif 3 can
// stand in one entry.
int16_t randomLevel(std::mt19937 &rng)
{
    static const int16_t odd[] = {-32768, -1, 256, 300, 32767};
    if (rng() % 10 == 0)
        return odd[rng() % std::size(odd)];
    return static_cast<int16_t>(rng() % 256);
}

// Adds one to four scenes and removes none, so it can also grow a show that is playing. Scenes
// without steps and steps without entries both occur.
void randomShow(std::mt19937 &rng)
{
    const int scenes = static_cast<int>(rng() % 4) + 1;
    for (int k = 0; k < scenes; ++k) {
        // The cast to int comes before the subtraction because rng() is unsigned: a draw of 0 must
        // give -1, not wrap around.
        auto scene = addScene(QStringLiteral("S%1").arg(k), static_cast<int16_t>(static_cast<int>(rng() % 4) - 1));
        const int steps = static_cast<int>(rng() % 4);
        for (int s = 0; s < steps; ++s) {
            std::vector<Level> levels;
            const int n = static_cast<int>(rng() % 7);
            for (int i = 0; i < n; ++i)
                levels.push_back({randomLevel(rng), rng() % 2 == 0, randomLevel(rng), randomLevel(rng)});
            addStep(scene, randomTime(rng), randomTime(rng), levels);
        }
    }
}

} // namespace

TEST(PlaybackRobustness, DamagedShowsPlayToTheirEnd)
{
    // The seed is fixed and one generator runs through all rounds, so a failing round has the same
    // number on the next run, provided the rounds before it run too.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 300; ++round) {
        // Strips have one to five faders while a step has up to six entries, so some steps are
        // wider than their strip.
        Rig rig(static_cast<int>(rng() % 5) + 1);
        rig.host.speed = static_cast<int16_t>(rng() % 20 + 1);
        randomShow(rng);
        rig.engine->btnPlay_Click(1);
        // Every step arrives within a few hundred ticks; the show ends.
        const int ticks = rig.run(200000);
        // A show that went on ticking would use up the limit and fail here with its round number.
        EXPECT_LT(ticks, 200000) << "round " << round;
        EXPECT_FALSE(rig.Playing) << "round " << round;
    }
}

TEST(PlaybackRobustness, ShowChangedUnderPlayback)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Rig rig(static_cast<int>(rng() % 4) + 1);
        randomShow(rng);
        for (int action = 0; action < 60; ++action) {
            // Ten of the twelve draws are one action each. The other two advance playback by
            // twenty steps, so that later actions also land in the middle of fades and waits.
            switch (rng() % 12) {
            case 0:
                rig.engine->btnPlay_Click(1);
                break;
            case 1:
                rig.engine->btnLoop_Click(1);
                break;
            case 2:
                rig.engine->btnPauze_Click(1);
                break;
            case 3:
                rig.engine->btnStop_Click(1);
                break;
            case 4:
                rig.engine->btnNext_Click(1);
                break;
            case 5:
                rig.engine->btnPrevious_Click(1);
                break;
            case 6:
                // The index runs from 0 to 4 whatever the number of scenes, so a button without a
                // scene behind it is pressed too.
                rig.host.setScenePressed(static_cast<int>(rng() % 5), true);
                break;
            // Scenes count from 1, hence the + 1. An empty show gets new scenes instead, which
            // also keeps the modulo from dividing by zero.
            case 7:
                // The scene wizard or the grid changes the show.
                if (rng() % 2 && ShowScenes().Count() > 0)
                    ShowScenes().Remove(static_cast<int64_t>(rng() % static_cast<unsigned>(ShowScenes().Count())) + 1);
                else
                    randomShow(rng);
                break;
            case 8:
                rig.host.speed = static_cast<int16_t>(rng() % 20 + 1);
                break;
            case 9:
                rig.TimeTimer.fire();
                break;
            default:
                for (int i = 0; i < 20; ++i)
                    rig.step();
            }
        }
        rig.engine->btnStop_Click(1);
        // A one-way rule: the tick timer must not run while Playing is false.
        EXPECT_FALSE(rig.PlayTimer.isEnabled() && !rig.Playing);
    }
}

TEST(PlaybackRobustness, AllScenesDeletedWhilePlaying)
{
    Rig rig(2);
    recordStep(addScene("A", 1), "00:05.0", kNoTimeText, {0, 0});
    recordStep(ShowScenes().Item(1), "00:05.0", kNoTimeText, {200, 0});
    rig.engine->btnLoop_Click(1);
    rig.step();
    ShowScenes().Remove(1);
    rig.step(); // the tick ends playback
    EXPECT_FALSE(rig.Playing);
    EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.WaitTimer.isEnabled() || rig.TimeTimer.isEnabled());
    EXPECT_FALSE(LoopAll || PlayAll);

    // Stop and Pause with no scenes left stop the timers too.
    recordStep(addScene("B", 1), "00:05.0", kNoTimeText, {0, 0});
    rig.engine->btnPlay_Click(1);
    ShowScenes().Remove(1);
    // Unlike the loop above, no step comes between the removal and the button, so the click itself
    // meets the empty list and has to stop the timers.
    rig.engine->btnPauze_Click(1);
    EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.TimeTimer.isEnabled());
    recordStep(addScene("C", 1), "00:05.0", kNoTimeText, {0, 0});
    rig.engine->btnPlay_Click(1);
    ShowScenes().Remove(1);
    rig.engine->btnStop_Click(1);
    EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.TimeTimer.isEnabled());
    EXPECT_FALSE(rig.Playing || PlayAll);
}
