/*
 * Checks what recording a scene step stores for each fader: its level, the level it fades from,
 * the distance between the two, and whether the fader was touched. Each test builds a scene by
 * appending steps with recordNewStep, may overwrite one with recordStepAgain, then reads the
 * stored items back through levelOf and expectLevel. Order matters, because a step takes its
 * previous levels from the step before it, so overwriting one step also changes the next.
 */
#include "scenes/steprecorder.h"

#include <gtest/gtest.h>

using namespace showdeck;

namespace {

struct Level
{
    int16_t value;
    int16_t dif;
    int16_t prev;
    bool changed;
};

// Steps and items count from 1 here, whereas recordStepAgain takes an index from 0: its index 1 is
// the step read here as 2.
Level levelOf(const Scene &scene, int step, int item)
{
    const SlidersPtr s = scene.Steps()->Item(step)->SceneChannel()->Item(item);
    return {s->ChannelValue, s->Dif, s->Prev, s->Changed};
}

// EXPECT rather than ASSERT lets one run report every field that differs; the message tells which
// step and item failed.
void expectLevel(const Scene &scene, int step, int item, Level want)
{
    const Level got = levelOf(scene, step, item);
    EXPECT_EQ(got.value, want.value) << "step " << step << " item " << item;
    EXPECT_EQ(got.dif, want.dif) << "step " << step << " item " << item;
    EXPECT_EQ(got.prev, want.prev) << "step " << step << " item " << item;
    EXPECT_EQ(got.changed, want.changed) << "step " << step << " item " << item;
}

} // namespace

TEST(StepRecorder, NewStepsStoreLevelPreviousLevelDistanceAndTouch)
{
    Scene scene;
    recordNewStep(scene, {{200, true}, {7, false}});
    recordNewStep(scene, {{50, true}, {7, false}});
    recordNewStep(scene, {{120, false}, {0, true}});

    // Stops the test if a step is missing, before the lookups below dereference it.
    ASSERT_EQ(scene.Steps()->Count(), 3);
    // The first step starts where it stands: playback finds it done.
    expectLevel(scene, 1, 1, {200, 200, 200, true});
    expectLevel(scene, 1, 2, {7, 7, 7, false});
    // Dif carries no sign: fading down from 200 to 50 gives 150, and the direction shows only in
    // comparing Prev with the value.
    expectLevel(scene, 2, 1, {50, 150, 200, true});
    expectLevel(scene, 2, 2, {7, 0, 7, false});
    expectLevel(scene, 3, 1, {120, 70, 50, false});
    expectLevel(scene, 3, 2, {0, 7, 7, true});

    const SceneStepPtr step = scene.Steps()->Item(2);
    // Keys are the 1-based position written as text, for steps and items alike.
    EXPECT_EQ(step->Key, "2");
    EXPECT_TRUE(step->FadeTime.isEmpty());
    EXPECT_TRUE(step->WaitTime.isEmpty());
    EXPECT_EQ(step->SceneChannel()->Item(2)->Key, "2");
}

TEST(StepRecorder, RecordingAgainKeepsTheFormerTouchOfUntouchedFaders)
{
    Scene scene;
    recordNewStep(scene, {{10, false}, {20, false}});
    recordNewStep(scene, {{30, true}, {40, false}});

    // Fader 1 untouched (its former Changed True stays), fader 2 untouched
    // (False stays), and a touched one becomes True.
    ASSERT_TRUE(recordStepAgain(scene, 1, {{90, false}, {25, false}}));
    // Prev still comes from step 1, not from the overwritten 30, so Dif is 90 - 10 = 80.
    expectLevel(scene, 2, 1, {90, 80, 10, true});
    expectLevel(scene, 2, 2, {25, 5, 20, false});
    ASSERT_TRUE(recordStepAgain(scene, 1, {{90, false}, {25, true}}));
    expectLevel(scene, 2, 2, {25, 5, 20, true});
}

TEST(StepRecorder, RecordingAgainTheFirstStepStartsWhereItStands)
{
    Scene scene;
    recordNewStep(scene, {{10, false}});
    recordNewStep(scene, {{30, false}});
    ASSERT_TRUE(recordStepAgain(scene, 0, {{100, true}}));
    // With no step before it, value, Dif and Prev all take the new level.
    expectLevel(scene, 1, 1, {100, 100, 100, true});
}

TEST(StepRecorder, TheStepAfterARecordedStepFadesFromItsNewLevels)
{
    Scene scene;
    recordNewStep(scene, {{10, false}, {0, false}});
    recordNewStep(scene, {{30, false}, {0, false}});
    recordNewStep(scene, {{60, false}, {255, false}});
    recordNewStep(scene, {{0, false}, {0, false}});

    ASSERT_TRUE(recordStepAgain(scene, 1, {{100, true}, {200, true}}));
    expectLevel(scene, 2, 1, {100, 90, 10, true});
    // Step 3 keeps its own level and touch; only Prev moves, from 30 to 100, and Dif follows, from
    // 30 to |60 - 100| = 40.
    expectLevel(scene, 3, 1, {60, 40, 100, false});
    expectLevel(scene, 3, 2, {255, 55, 200, false});
    // Only the next one: the step after it still follows step 3.
    expectLevel(scene, 4, 1, {0, 60, 60, false});
}

TEST(StepRecorder, AStepWithFewerLevelsThanFadersTakesOnlyItsOwn)
{
    Scene scene;
    recordNewStep(scene, {{10, false}});
    recordNewStep(scene, {{20, false}, {5, true}}); // a fixture patched since
    expectLevel(scene, 2, 1, {20, 10, 10, false});
    // Nothing in step 1 to fade from: the new level fades in from level 0
    // (fader 255), where the channel stood when it was patched.
    expectLevel(scene, 2, 2, {5, 250, 255, true});

    ASSERT_TRUE(recordStepAgain(scene, 0, {{40, true}, {99, true}}));
    // Recording again adds no items, so the second fader's 99 is dropped.
    EXPECT_EQ(scene.Steps()->Item(1)->SceneChannel()->Count(), 1);
    expectLevel(scene, 1, 1, {40, 40, 40, true});
    expectLevel(scene, 2, 1, {20, 20, 40, false});
}

TEST(StepRecorder, ARecordingOfAMissingStepWritesNothing)
{
    Scene scene;
    recordNewStep(scene, {{10, false}});
    // Index 1 lies just past the only step and -1 before it; both are refused with false and the
    // stored step stays as it was.
    EXPECT_FALSE(recordStepAgain(scene, 1, {{99, true}}));
    EXPECT_FALSE(recordStepAgain(scene, -1, {{99, true}}));
    expectLevel(scene, 1, 1, {10, 10, 10, false});
}

TEST(StepRecorder, LevelsFromADamagedFileNeverOverflowTheDistance)
{
    Scene scene;
    // The two ends of int16_t give the widest distance possible, 32767 + 32768 = 65535.
    recordNewStep(scene, {{-32768, false}});
    recordNewStep(scene, {{32767, false}});
    const Level l = levelOf(scene, 2, 1);
    EXPECT_EQ(l.prev, -32768);
    EXPECT_EQ(l.dif, 0); // 65535 does not fit: the item keeps its Dif
}

TEST(StepRecorder, NoFadersGiveAStepWithoutLevels)
{
    Scene scene;
    // An empty fader list still appends a step and returns it.
    ASSERT_NE(recordNewStep(scene, {}), nullptr);
    EXPECT_EQ(scene.Steps()->Item(1)->SceneChannel()->Count(), 0);
}
