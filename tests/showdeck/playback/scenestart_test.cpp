// Scene start and step preparation through the scene buttons.

#include "fakeplayback.h"

#include <gtest/gtest.h>

using namespace playbacktest;
using namespace showdeck;

namespace {

const QString kNone = QStringLiteral("00:00.0");

} // namespace

// addStep takes each entry as value, marked, Dif and start. The second one therefore fades from 80
// down to 40, and the third, unmarked, stands at 7 throughout.
TEST(SceneStart, SetsFadersToTheFirstStepsStartAndPreparesItsFade)
{
    Rig rig(12);
    auto scene = addScene("A", 1);
    addStep(scene, "00:02.0", kNone, {{100, true, 100, 0}, {40, true, 40, 80}, {7, false, 0, 7}});
    // 200 is no entry's start, so a fader the scene start sets can be told from one it leaves
    // alone.
    rig.host.faders.assign(12, 200);
    rig.engine->btnScene_Click(0, 1);

    EXPECT_TRUE(rig.Playing);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(CurrentStep, 1);
    EXPECT_EQ(CurrentLoop, 1);
    EXPECT_EQ(rig.host.loopText, "1");
    EXPECT_EQ(rig.host.faders[0], 0);
    EXPECT_EQ(rig.host.faders[1], 80);
    EXPECT_EQ(rig.host.faders[2], 7);
    EXPECT_EQ(rig.host.faders[3], 200); // no entry: left alone
    EXPECT_EQ(rig.host.redraws, (std::vector<int>{0, 1, 2}));
    // Lead Dif 100 over 2 s: 20 ms, 100 ticks; each entry's distance to go.
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_EQ(rig.PlayTimer.interval(), 20);
    EXPECT_EQ(rig.engine->FadeTicks, 100);
    EXPECT_EQ(rig.engine->FadeTick, 0);
    // Distances carry no sign: 0 up to 100 gives 100, 80 down to 40 gives 40.
    EXPECT_EQ(FadeIncrement, (std::vector<int16_t>{100, 40, 0}));
    EXPECT_EQ(FadeOffset, (std::vector<int16_t>{0, 0, 0}));
    EXPECT_TRUE(rig.TimeTimer.isEnabled());
    EXPECT_EQ(rig.TimeTimer.interval(), Playback::kClockInterval);
    EXPECT_FALSE(rig.WaitTimer.isEnabled());
}

// The tick interval is the fade time divided by the lead's Dif, but not below 10 ms. The lead is
// the marked entry with the largest Dif.
TEST(SceneStart, FastFadeAndTheLeadChannel)
{
    struct Case
    {
        const char *name;
        std::vector<Level> levels;
        int64_t interval;
    };
    // The numbers tell the candidates apart. In the second case a lead of 50 gives 500 / 50 = 10
    // ms, where 10 would give 50 ms and 25 would give 20 ms. In the third, the unmarked 250 would
    // have pushed the interval down to 10 ms instead of 50.
    const Case cases[] = {
        {"0.5 s over 200 units: 10 ms", {{200, true, 200, 0}}, 10},
        {"largest marked Dif leads", {{10, true, 10, 0}, {50, true, 50, 0}, {25, true, 25, 0}}, 10},
        {"unmarked larger Dif does not lead", {{10, true, 10, 0}, {250, false, 250, 0}}, 50},
        {"equal largest Dif", {{25, true, 25, 0}, {25, true, 25, 0}}, 20},
        {"no Dif above 0: no lead", {{0, true, 0, 0}, {30, false, 0, 0}}, 10},
    };
    for (const Case &c : cases) {
        Rig rig(12);
        addStep(addScene("A", 1), "00:00.5", kNone, c.levels);
        rig.engine->btnScene_Click(0, 1);
        EXPECT_EQ(rig.PlayTimer.interval(), c.interval) << c.name;
    }
    // Even a fast fade lasts its fade time: 0.5 s in 50 ticks of 10 ms.
    Rig rig(12);
    addStep(addScene("A", 1), "00:00.5", kNone, {{200, true, 200, 0}});
    rig.engine->btnScene_Click(0, 1);
    // The tick count follows from the time, 500 / 10, and not from the distance: 200 units in 50
    // ticks makes 4 units a tick on average.
    EXPECT_EQ(rig.engine->FadeTicks, 50);
}

// Without a fade time the step goes straight to its wait; with one it fades first, whether or not
// all its entries are marked. Speed 10 keeps the recorded wait and other speeds scale it: 700 ms
// at speed 7 is 700 x 7 / 10 = 490 ms.
TEST(SceneStart, StepsThatWait)
{
    struct Case
    {
        const char *name;
        const char *fade;
        const char *wait;
        std::vector<Level> levels;
        int16_t speed;
        int64_t waitMs; // 0: fades instead
    };
    const Case cases[] = {
        {"no fade, marked, 0.5 s", "00:00.0", "00:00.5", {{30, true, 30, 0}, {60, false, 0, 60}}, 10, 500},
        {"the same at speed 20", "00:00.0", "00:00.5", {{30, true, 30, 0}, {60, false, 0, 60}}, 20, 1000},
        {"fade and wait, an unmarked entry: fades first", "00:02.0", "00:01.0", {{30, true, 30, 0}, {60, false, 0, 60}}, 10, 0},
        {"fade and wait, all marked", "00:02.0", "00:01.0", {{30, true, 30, 0}, {60, true, 60, 0}}, 10, 0},
        {"speed 7, 0.7 s, rounded at scene start", "00:00.0", "00:00.7", {{30, true, 30, 0}}, 7, 490},
    };
    for (const Case &c : cases) {
        Rig rig(4);
        rig.host.speed = c.speed;
        addStep(addScene("A", 1), c.fade, c.wait, c.levels);
        rig.engine->btnScene_Click(0, 1);
        if (c.waitMs == 0) {
            EXPECT_FALSE(rig.WaitTimer.isEnabled()) << c.name;
            EXPECT_TRUE(rig.PlayTimer.isEnabled()) << c.name;
            continue;
        }
        EXPECT_TRUE(rig.WaitTimer.isEnabled()) << c.name;
        EXPECT_EQ(rig.WaitTimer.interval(), c.waitMs) << c.name;
        // Only one of the two timers may run: a tick during the wait would move the show on early.
        EXPECT_FALSE(rig.PlayTimer.isEnabled()) << c.name;
        // Faders at the step's levels at once.
        for (size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_EQ(rig.host.faders[i], c.levels[i].value) << c.name;
    }
}

TEST(SceneStart, AllUnmarkedWithoutWaitHoldsAtTheSpeedFadersPace)
{
    Rig rig(3);
    rig.host.speed = 13;
    addStep(addScene("A", 1), "00:03.0", kNone, {{5, false, 0, 0}, {9, false, 0, 9}});
    const int64_t start = rig.host.now;
    rig.engine->btnScene_Click(0, 1);
    EXPECT_EQ(FadeOffset, (std::vector<int16_t>{0, 0}));
    // The distance is taken from start to value, not from Dif: the first entry has Dif 0 but still
    // 5 units to go.
    EXPECT_EQ(FadeIncrement, (std::vector<int16_t>{5, 0}));
    // No entry is marked, so there is no lead to divide the fade time by, and the interval is the
    // speed itself.
    EXPECT_EQ(rig.PlayTimer.interval(), 13);
    // The fade lasts its time at that speed: 3 s x 1.3.
    rig.run();
    EXPECT_FALSE(rig.Playing);
    // 3900 ms at 13 ms a tick is 300 ticks; the tolerance is one tick.
    EXPECT_NEAR(double(rig.host.now - start), 3900.0, 13.0);
}

// One scene runs on the wait timer alone and the other on the tick alone. They are switched
// without a Stop between, so the scene start itself has to clear the timer left by the other.
TEST(SceneStart, StopsTheWaitAndTickOfTheSceneBefore)
{
    Rig rig(2);
    auto waiting = addScene("waits", 1);
    addStep(waiting, kNone, "00:05.0", {{30, true, 30, 0}});
    auto fading = addScene("fades", 1);
    addStep(fading, "00:02.0", kNone, {{100, true, 100, 0}});

    rig.engine->btnScene_Click(0, 1);
    ASSERT_TRUE(rig.WaitTimer.isEnabled());
    rig.engine->btnScene_Click(1, 1);
    EXPECT_FALSE(rig.WaitTimer.isEnabled()); // would cut the new fade short
    EXPECT_TRUE(rig.PlayTimer.isEnabled());

    // A first step that waits is not skipped by a tick still running.
    rig.engine->btnScene_Click(0, 1);
    EXPECT_TRUE(rig.WaitTimer.isEnabled());
    EXPECT_FALSE(rig.PlayTimer.isEnabled());
}

TEST(SceneStart, AZeroWaitEndsAtOnce)
{
    Rig rig(2);
    addStep(addScene("A", 1), kNone, kNone, {{30, true, 30, 0}});
    rig.engine->btnScene_Click(0, 1);
    EXPECT_FALSE(rig.WaitTimer.isEnabled());
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    // No wait timer is armed for a zero wait. The tick takes over with the shortest interval, and
    // the level is already out before it fires.
    EXPECT_EQ(rig.PlayTimer.interval(), 1);
    EXPECT_EQ(rig.host.faders[0], 30);
}

TEST(SceneStart, ReleasedButtonAndNoScenes)
{
    Rig rig(2);
    // Pressed with no scenes in the show: nothing starts, no fader is written, and the Play button
    // is put back up.
    rig.engine->btnScene_Click(0, 1);
    EXPECT_FALSE(rig.Playing);
    EXPECT_EQ(rig.host.buttons[TransportButton::Play].pictureRestores, 1);
    EXPECT_FALSE(rig.host.buttons[TransportButton::Play].pressed);
    EXPECT_TRUE(rig.host.writes.empty());

    addStep(addScene("A", 1), "00:01.0", kNone, {{30, true, 30, 0}});
    // The second argument is the button's state, so 0 is a release, which must not start a scene
    // even though one exists now.
    rig.engine->btnScene_Click(0, 0);
    EXPECT_FALSE(rig.Playing);
    EXPECT_FALSE(rig.PlayTimer.isEnabled());
    rig.engine->btnScene_Click(5, 1); // no such scene
    EXPECT_FALSE(rig.Playing);
}

TEST(SceneStart, ClockRestartsUnlessTheWholeShowPlays)
{
    Rig rig(2);
    addStep(addScene("A", 1), "00:01.0", kNone, {{30, true, 30, 0}});
    rig.engine->btnScene_Click(0, 1);
    EXPECT_EQ(rig.engine->PlayStart, rig.host.now);
    rig.host.now += 5000;
    // The clock text is set by hand because no clock tick is fired here. If it is still there
    // after the second start, the start did not reset it.
    rig.host.timeText = "00:05.0";
    // With PlayAll set, the scene counts as part of a running show, so PlayStart stays where it
    // was, 5000 ms back.
    PlayAll = true;
    rig.engine->btnScene_Click(0, 1);
    EXPECT_EQ(rig.engine->PlayStart, rig.host.now - 5000);
    EXPECT_EQ(rig.host.timeText, "00:05.0");
}

TEST(SceneStart, SceneWithoutStepsStartsAndEnds)
{
    Rig rig(2);
    addScene("empty", 1);
    rig.engine->btnScene_Click(0, 1);
    EXPECT_TRUE(rig.Playing);
    EXPECT_TRUE(FadeOffset.empty());
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    // The tick timer runs although there is nothing to fade, because the end of the scene is found
    // in the tick and not at its start.
    EXPECT_EQ(rig.run(10), 1); // done at its first tick
    EXPECT_FALSE(rig.Playing);
}

TEST(SceneStart, WideStepsAndShortStrips)
{
    // A step with more entries than the strip has faders, and a later step
    // with more entries than the first one.
    Rig rig(3);
    auto scene = addScene("A", 1);
    recordStep(scene, "00:01.0", kNone, {10, 10});
    recordStep(scene, "00:00.2", kNone, {20, 30, 40, 50, 60});
    rig.host.faders[2] = 100;
    rig.engine->btnScene_Click(0, 1);
    // Sized by the first step's two entries, not by the three faders, so the arrays have to grow
    // when step 2 brings five.
    EXPECT_EQ(FadeOffset.size(), 2u);
    const int ticks = rig.run(1000);
    EXPECT_LT(ticks, 1000);
    EXPECT_FALSE(rig.Playing);
    EXPECT_GE(FadeOffset.size(), 5u);
    for (const Write &w : rig.host.writes)
        EXPECT_LT(w.index, 3);
    // The third fader's entry exists only in step 2: its hold brings it
    // down to its level.
    EXPECT_EQ(rig.host.writesTo(2), (std::vector<int16_t>{40}));
}
