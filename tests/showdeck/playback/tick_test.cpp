// The playback tick and its advance from step to step, pass and scene.

#include "fakeplayback.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace playbacktest;
using namespace showdeck;

namespace {

const QString kNone = QStringLiteral("00:00.0");

std::vector<int16_t> range(int from, int to)
{
    std::vector<int16_t> v(static_cast<size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), static_cast<int16_t>(from));
    return v;
}

} // namespace

TEST(Tick, IncrementOneWritesEveryLevelOnItsWay)
{
    Rig rig(12);
    addStep(addScene("A", 1), "00:02.0", kNone, {{100, true, 100, 0}});
    rig.engine->btnScene_Click(0, 1);
    rig.host.writes.clear();

    const int ticks = rig.run();
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(rig.elapsed, 100 * 20); // ticks x interval
    // 1..100, then the end-of-play reset puts scene 1, step 1 out again.
    std::vector<int16_t> expected = range(1, 100);
    expected.push_back(100);
    EXPECT_EQ(rig.host.writesTo(0), expected);
    EXPECT_FALSE(rig.Playing);
}

TEST(Tick, FallingFadeAndDirectionOfEqualLevels)
{
    Rig rig(2);
    addStep(addScene("A", 1), "00:00.5", kNone, {{195, true, 5, 200}, {50, false, 0, 50}});
    rig.engine->btnScene_Click(0, 1);
    rig.host.writes.clear();
    rig.host.faders[1] = 80; // pulled above its level by hand: brought back down
    rig.run();
    EXPECT_EQ(rig.host.writesTo(0), (std::vector<int16_t>{199, 198, 197, 196, 195, 195}));
    // A hold channel above its level goes to its level, not to full output.
    EXPECT_EQ(rig.host.writesTo(1).front(), 50);
}

TEST(Tick, NeverPassesTheTarget)
{
    // 0.5 s from 0 to 200 at 10 ms: 50 ticks of 4 units, the last one 200.
    Rig rig(12);
    addStep(addScene("A", 1), "00:00.5", kNone, {{200, true, 200, 0}});
    rig.engine->btnScene_Click(0, 1);
    rig.host.writes.clear();
    EXPECT_EQ(rig.run(), 50);
    const auto w = rig.host.writesTo(0);
    ASSERT_EQ(w.size(), 51u);
    EXPECT_EQ(w[0], 4);
    EXPECT_EQ(w[49], 200);
    EXPECT_EQ(*std::max_element(w.begin(), w.end()), 200);

    // Tick-variant steps whose distances do not divide by their ticks.
    Rig second(1);
    auto scene = addScene("B", 1);
    recordStep(scene, kNone, kNone, {0});
    recordStep(scene, "00:00.1", kNone, {250});
    recordStep(scene, "00:01.0", kNone, {7}); // down 243
    second.engine->btnScene_Click(0, 1);
    second.host.writes.clear();
    second.run();
    const auto w2 = second.host.writesTo(0);
    ASSERT_GE(w2.size(), 3u);
    EXPECT_EQ(w2[w2.size() - 2], 7); // the last level of the fade is the recorded one
    EXPECT_EQ(*std::max_element(w2.begin(), w2.end()), 250);
}

TEST(Tick, FirstStepAlreadyInPlaceHoldsItsFadeTimeWithoutWrites)
{
    Rig rig(3);
    auto scene = addScene("A", 1);
    recordStep(scene, "00:01.0", kNone, {10, 20, 30});
    recordStep(scene, "00:01.0", kNone, {10, 20, 30});
    rig.engine->btnScene_Click(0, 1);
    rig.host.writes.clear();
    EXPECT_EQ(rig.WaitTimer.interval(), 1000);
    rig.step(); // the hold's end
    rig.step(); // the tick that finds the step done
    EXPECT_TRUE(rig.host.writes.empty());
    EXPECT_EQ(CurrentStep, 2);
}

TEST(Tick, LoopsShowEveryPassAndEndAtSceneOne)
{
    Rig rig(2);
    auto first = addScene("first", 1);
    recordStep(first, "00:01.0", kNone, {11, 12});
    auto scene = addScene("looped", 3);
    recordStep(scene, "00:00.2", kNone, {0, 0});
    recordStep(scene, "00:00.2", kNone, {50, 60});
    recordStep(scene, kNone, "00:00.3", {90, 60});

    rig.engine->btnScene_Click(1, 1);
    int stepOnes = 0;
    int16_t lastStep = CurrentStep;
    while (rig.step()) {
        if (CurrentStep == 1 && lastStep != 1) {
            ++stepOnes;
            // Each new pass starts with the faders at step 1 of the scene.
            if (rig.Playing) {
                EXPECT_EQ(rig.host.faders[0], 0);
                EXPECT_EQ(rig.host.faders[1], 0);
            }
        }
        lastStep = CurrentStep;
    }
    EXPECT_EQ(stepOnes, 2);
    EXPECT_EQ(rig.host.loopTexts, (std::vector<QString>{"1", "2", "3", "1"}));
    EXPECT_EQ(CurrentScene, 2);
    // The end-of-play reset leaves scene 1, step 1 on the faders.
    EXPECT_EQ(rig.host.faders[0], 11);
    EXPECT_EQ(rig.host.faders[1], 12);
}

TEST(Tick, PlayThroughTwoScenes)
{
    Rig rig(2);
    auto a = addScene("A", 1);
    recordStep(a, "00:01.0", kNone, {0, 0});
    recordStep(a, "00:00.3", kNone, {30, 0});
    auto b = addScene("B", 2);
    recordStep(b, "00:01.0", kNone, {0, 100});
    recordStep(b, "00:00.1", kNone, {0, 120});

    rig.engine->btnPlay_Click(1);
    std::vector<int16_t> scenes{CurrentScene};
    while (rig.step())
        if (scenes.back() != CurrentScene)
            scenes.push_back(CurrentScene);
    // Scene 2 is pressed by the tick; the show then ends through Stop.
    EXPECT_EQ(scenes, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(rig.host.scenePresses, (std::vector<int>{0, 1}));
    EXPECT_FALSE(rig.Playing);
    EXPECT_FALSE(PlayAll);
    EXPECT_EQ(rig.host.writesTo(1).back(), 0); // back at scene 1, step 1
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(rig.host.scenePressedAt(i));
    EXPECT_EQ(rig.host.loopTexts.back(), "1");
    EXPECT_FALSE(rig.TimeTimer.isEnabled());
    EXPECT_EQ(rig.host.timeText, "00:00.0");
    // The faders reached every recorded level on the way.
    const auto f1 = rig.host.writesTo(1);
    EXPECT_NE(std::find(f1.begin(), f1.end(), 120), f1.end());
}

TEST(Tick, LoopGoesBackToSceneOne)
{
    Rig rig(1);
    recordStep(addScene("A", 1), "00:00.1", kNone, {10});
    recordStep(addScene("B", 1), "00:00.1", kNone, {20});
    rig.engine->btnLoop_Click(1);
    std::vector<int16_t> scenes{CurrentScene};
    for (int i = 0; i < 50 && rig.step(); ++i)
        if (scenes.back() != CurrentScene)
            scenes.push_back(CurrentScene);
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(std::vector<int16_t>(scenes.begin(), scenes.begin() + 4), (std::vector<int16_t>{1, 2, 1, 2}));
    EXPECT_TRUE(rig.Playing);
    EXPECT_TRUE(LoopAll);
    rig.engine->btnStop_Click(1);
    EXPECT_FALSE(rig.Playing);
    EXPECT_FALSE(LoopAll);
    EXPECT_FALSE(rig.PlayTimer.isEnabled());
}

TEST(Tick, EmptyScenesAndStepsMoveOnOneTickAtATime)
{
    Rig rig(2);
    addScene("no steps", 2);
    auto s = addScene("empty step", 1);
    addStep(s, "00:01.0", kNone, {});
    auto real = addScene("real", 1);
    recordStep(real, "00:00.1", kNone, {5, 5});

    rig.engine->btnPlay_Click(1);
    EXPECT_EQ(CurrentScene, 1);
    rig.step(); // pass 1 of the empty scene
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(CurrentLoop, 2);
    rig.step(); // pass 2 ends it
    EXPECT_EQ(CurrentScene, 2);
    EXPECT_EQ(rig.WaitTimer.interval(), 1000) << "nothing to move: the fade time is a hold";
    rig.step();
    rig.step();
    EXPECT_EQ(CurrentScene, 3);
    rig.run();
    EXPECT_FALSE(rig.Playing);

    // Loop over nothing but empty scenes keeps going, one scene per tick.
    Rig loop(2);
    addScene("x", 1);
    addScene("y", 1);
    loop.engine->btnLoop_Click(1);
    for (int i = 0; i < 10; ++i) {
        const int16_t before = CurrentScene;
        ASSERT_TRUE(loop.step());
        EXPECT_NE(CurrentScene, before);
    }
    EXPECT_TRUE(loop.Playing);
}

TEST(Tick, TickVariantCutsItsIntervalAndTheTicksFollowIt)
{
    // Step 2 fades 3 s with a lead of 221: 13.57 ms per unit, cut to 13 ms
    // by the tick, so 231 ticks; the scene start rounds to 14 ms, 214 ticks.
    Rig rig(12);
    auto scene = addScene("A", 1);
    recordStep(scene, kNone, kNone, std::vector<int16_t>(12, 0));
    std::vector<int16_t> second(12, 0);
    second[0] = 221;
    second[1] = 100;
    recordStep(scene, "00:03.0", kNone, second);
    rig.engine->btnScene_Click(0, 1);
    rig.step();
    ASSERT_EQ(CurrentStep, 2);
    EXPECT_EQ(rig.PlayTimer.interval(), 13);
    EXPECT_EQ(rig.engine->FadeTicks, 231);
    EXPECT_EQ(FadeIncrement[0], 221);
    EXPECT_EQ(FadeIncrement[1], 100);

    Rig start(12);
    addStep(addScene("S", 1), "00:03.0", kNone, {{221, true, 221, 0}});
    start.engine->btnScene_Click(0, 1);
    EXPECT_EQ(start.PlayTimer.interval(), 14);
    EXPECT_EQ(start.engine->FadeTicks, 214);
}

TEST(Tick, WaitsReachedByTheTick)
{
    struct Case
    {
        const char *name;
        bool marked;
        int64_t waitMs;
    };
    const Case cases[] = {{"marked, cut", true, 489}, {"unmarked, rounded", false, 490}};
    for (const Case &c : cases) {
        Rig rig(2);
        rig.host.speed = 7;
        auto scene = addScene("A", 1);
        recordStep(scene, kNone, kNone, {0, 0});
        if (c.marked)
            recordStep(scene, kNone, "00:00.7", {40, 0}, {true, false});
        else
            recordStep(scene, kNone, "00:00.7", {40, 0}, {false, false});
        rig.engine->btnScene_Click(0, 1);
        rig.step();
        ASSERT_EQ(CurrentStep, 2) << c.name;
        EXPECT_TRUE(rig.WaitTimer.isEnabled()) << c.name;
        EXPECT_FALSE(rig.PlayTimer.isEnabled()) << c.name;
        EXPECT_EQ(rig.WaitTimer.interval(), c.waitMs) << c.name;
        EXPECT_EQ(rig.host.faders[0], 40) << c.name;
        // The end of the wait restarts the tick at 1 ms; it finds the step done.
        rig.step();
        EXPECT_FALSE(rig.WaitTimer.isEnabled());
        EXPECT_EQ(rig.PlayTimer.interval(), 1);
        rig.step();
        EXPECT_FALSE(rig.Playing) << c.name;
    }
}

TEST(Tick, AFaderMovedByHandGoesBackOnTheFadesPath)
{
    // 1 s over 100 units at 10 ms per unit: 100 ticks of 1 unit.
    Rig rig(1);
    addStep(addScene("A", 1), "00:01.0", kNone, {{100, true, 100, 0}});
    rig.engine->btnScene_Click(0, 1);
    for (int i = 0; i < 30; ++i)
        rig.step();
    EXPECT_EQ(rig.host.faders[0], 30);
    rig.host.faders[0] = 0; // pulled back by hand
    rig.step();
    EXPECT_EQ(rig.host.faders[0], 31);
    rig.host.faders[0] = 100; // pushed to the end by hand: left there
    rig.host.writes.clear();
    rig.step();
    EXPECT_FALSE(rig.Playing) << "every fader at its level ends the step";
    EXPECT_EQ(rig.host.writes.size(), 1u) << "only the end of play's";
}

TEST(Tick, ZeroWaitsEndAtOnce)
{
    // A marked entry without fade or wait time, and an unmarked one whose
    // wait text reads as 0 s (the empty text is a time, not "no wait").
    struct Case
    {
        const char *name;
        bool marked;
        const char *fade;
        const char *wait;
    };
    const Case cases[] = {{"marked, no wait", true, "00:00.0", "00:00.0"},
                          {"unmarked, empty wait", false, "00:00.0", ""}};
    for (const Case &c : cases) {
        Rig rig(2);
        auto scene = addScene("A", 1);
        recordStep(scene, kNone, kNone, {0, 0});
        recordStep(scene, c.fade, c.wait, {40, 0}, {c.marked, false});
        recordStep(scene, "00:00.1", kNone, {40, 9});
        rig.engine->btnScene_Click(0, 1);
        rig.step();
        ASSERT_EQ(CurrentStep, 2) << c.name;
        EXPECT_FALSE(rig.WaitTimer.isEnabled()) << c.name;
        EXPECT_TRUE(rig.PlayTimer.isEnabled()) << c.name;
        EXPECT_EQ(rig.PlayTimer.interval(), 1) << c.name;
        EXPECT_EQ(rig.host.faders[0], 40) << c.name;
        rig.step(); // the step is done: on to step 3
        EXPECT_EQ(CurrentStep, 3) << c.name;
        rig.run();
        EXPECT_FALSE(rig.Playing) << c.name;
    }
}

TEST(Tick, EntriesAddedAfterThePreparationDoNotHoldTheStep)
{
    // The step is rewritten with more entries while it plays (paused, a
    // fixture patched, the step recorded again): entries the preparation
    // never saw cannot move, so they must not keep the step from ending.
    Rig rig(3);
    auto scene = addScene("A", 1);
    recordStep(scene, kNone, kNone, {0});
    auto second = recordStep(scene, "00:00.1", kNone, {10});
    rig.engine->btnScene_Click(0, 1);
    rig.step();
    ASSERT_EQ(CurrentStep, 2);
    second->SceneChannel()->Add(QStringLiteral("2"), 200, true, 200, 0);
    rig.host.faders[1] = 0;
    EXPECT_LT(rig.run(1000), 1000);
    EXPECT_FALSE(rig.Playing);
    EXPECT_EQ(rig.host.writesTo(0).back(), 0);
}

// A fader the mouse holds is the hand's: the ticks write it no more and do
// not wait for it, so the show keeps its time; let go during the fade, the
// next tick takes it back to the fade's place.
TEST(Tick, AFaderHeldByTheMouseIsLeftToTheHand)
{
    const auto show = [] {
        auto a = addScene("A", 1);
        recordStep(a, kNone, kNone, {0, 0});
        recordStep(a, "00:02.0", kNone, {200, 200});
        recordStep(a, "00:02.0", kNone, {0, 0});
    };
    Rig unheld(2);
    show();
    unheld.engine->btnScene_Click(0, 1);
    unheld.run();
    ASSERT_FALSE(unheld.Playing);

    Rig rig(2);
    show();
    rig.engine->btnScene_Click(0, 1);
    while (CurrentStep < 2 || rig.host.faders[1] < 100)
        ASSERT_TRUE(rig.step());
    rig.host.held.insert(0);
    rig.host.faders[0] = 30; // the hand's level
    const size_t from = rig.host.writes.size();
    while (CurrentStep == 2)
        ASSERT_TRUE(rig.step());
    // Step 3 began on time, with the fader still held.
    for (size_t w = from; w < rig.host.writes.size(); ++w)
        EXPECT_NE(rig.host.writes[w].index, 0) << "write " << w;
    EXPECT_EQ(rig.host.faders[0], 30);
    EXPECT_EQ(rig.host.faders[1], 200);

    // Let go during step 3's fade down from 200: the fade takes it back.
    for (int i = 0; i < 10; ++i)
        rig.step();
    rig.host.held.clear();
    rig.step();
    EXPECT_EQ(rig.host.faders[0], rig.host.faders[1]);
    rig.run();
    EXPECT_EQ(rig.elapsed, unheld.elapsed);
    EXPECT_EQ(rig.host.faders, (std::vector<int16_t>{0, 0}));
}
