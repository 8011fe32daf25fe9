/*
 * Checks the rules the show's lists and their global roots keep: items are numbered from 1, an
 * index outside the list yields a null pointer, and object properties are made on first read and
 * then stay the same object. The tests build small lists with Add, read them back with Item and
 * shrink them with Remove. The last test works on roots shared by the whole process, so it resets
 * them before use.
 */
#include "model/showclasses.h"
#include "model/showmodule.h"

#include <gtest/gtest.h>

using namespace showdeck;

namespace {

Scenes threeScenes()
{
    Scenes scenes;
    scenes.Add("1", "A");
    scenes.Add("2", "B");
    scenes.Add("3", "C");
    return scenes;
}

} // namespace

TEST(ShowClasses, ObjectPropertiesAreCreatedOnceOnFirstRead)
{
    // Reading a property of a new object creates it, so a caller can go on from Steps() without a
    // null check. The second read must give the same pointer, or items added through the first
    // would be lost.
    Scene scene;
    const StepsPtr steps = scene.Steps();
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->Count(), 0);
    EXPECT_EQ(scene.Steps(), steps);

    SceneStep step;
    const SceneChannelPtr levels = step.SceneChannel();
    ASSERT_TRUE(levels);
    EXPECT_EQ(levels->Count(), 0);
    EXPECT_EQ(step.SceneChannel(), levels);

    ChannelSlider presets;
    EXPECT_EQ(presets.Scenes(), presets.Scenes());
    Steps stepList;
    EXPECT_EQ(stepList.SceneChannel(), stepList.SceneChannel());

    // The replacing write stores the given object.
    auto other = std::make_shared<Steps>();
    scene.setSteps(other);
    EXPECT_EQ(scene.Steps(), other);
}

TEST(ShowClasses, ItemOutsideTheListYieldsNothing)
{
    const Scenes scenes = threeScenes();
    EXPECT_EQ(scenes.Count(), 3);
    for (int64_t at : {int64_t(0), int64_t(4), int64_t(-1), int64_t(1) << 40})
        EXPECT_EQ(scenes.Item(at), nullptr) << at;
    EXPECT_EQ(scenes.Item(3)->SceneName, "C");

    SceneChannel levels;
    EXPECT_EQ(levels.Count(), 0);
    EXPECT_EQ(levels.Item(1), nullptr);
    EXPECT_FALSE(levels.Remove(1));
}

TEST(ShowClasses, RemoveClosesTheGapAndKeepsHeldItemsAlive)
{
    Scenes scenes = threeScenes();
    // Held across the removal below: taking 2 out of A, B, C moves C from index 3 to 2, while this
    // pointer still reaches B.
    const ScenePtr second = scenes.Item(2);
    EXPECT_FALSE(scenes.Remove(4));
    EXPECT_EQ(scenes.Count(), 3);
    EXPECT_TRUE(scenes.Remove(2));
    EXPECT_EQ(scenes.Count(), 2);
    EXPECT_EQ(scenes.Item(2)->SceneName, "C");
    EXPECT_EQ(scenes.Item(2)->Key, "3"); // keys are not renumbered
    EXPECT_EQ(second->SceneName, "B");   // still valid for its holder
}

TEST(ShowClasses, AddStoresEveryArgument)
{
    SceneChannel levels;
    // The numbers differ, so two arguments stored in each other's fields would fail the checks.
    const SlidersPtr level = levels.Add("1", 40, true, 215, 255);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Key, "1");
    EXPECT_EQ(level->ChannelValue, 40);
    EXPECT_TRUE(level->Changed);
    EXPECT_EQ(level->Dif, 215);
    EXPECT_EQ(level->Prev, 255);
    EXPECT_EQ(levels.Item(1), level);

    Steps steps;
    const SceneStepPtr step = steps.Add("1", "00:02.5", "00:00.0");
    EXPECT_EQ(step->FadeTime, "00:02.5");
    EXPECT_EQ(step->WaitTime, "00:00.0");

    DMXname groups;
    const DMXfilenamePtr group = groups.Add("0", "Par.dmx", 0, 2, 1);
    EXPECT_EQ(group->FileName, "Par.dmx");
    EXPECT_EQ(group->Channels, 0);
    EXPECT_EQ(group->NumberOf, 2);
    EXPECT_EQ(group->StartChannel, 1);

    ChannelSlider presets;
    const PresetsPtr p = presets.Add(10, 20, "49", 3, 4, 5, 6, 7);
    EXPECT_EQ(p->StartLevel, 10);
    EXPECT_EQ(p->EndLevel, 20);
    EXPECT_EQ(p->Effect, "49");
    EXPECT_EQ(p->Owner, 3);
    EXPECT_EQ(p->ColorCounter, 4);
    EXPECT_EQ(p->GoboCounter, 5);
    EXPECT_EQ(p->TotalColors, 6);
    EXPECT_EQ(p->TotalGobos, 7);
}

TEST(ShowClasses, NewItemsStartEmpty)
{
    Sliders level;
    EXPECT_EQ(level.ChannelValue, 0);
    EXPECT_FALSE(level.Changed);
    Scene scene;
    EXPECT_EQ(scene.Loops, 0);
    EXPECT_TRUE(scene.SceneName.isEmpty());
}

TEST(ShowClasses, DuplicateCollectionKeyAddsNothing)
{
    Scenes scenes;
    // The optional third argument is the collection key. A second Add with the same one returns
    // null, so callers that pass a key must check the result.
    EXPECT_TRUE(scenes.Add("1", "A", "k"));
    EXPECT_EQ(scenes.Add("2", "B", "k"), nullptr);
    EXPECT_EQ(scenes.Count(), 1);
    EXPECT_TRUE(scenes.Add("2", "B")); // no key: always added
    EXPECT_TRUE(scenes.Add("3", "C"));
    EXPECT_EQ(scenes.Count(), 3);
}

TEST(ShowModule, RootsLiveForTheRunAndChannelZeroStaysEmpty)
{
    resetShowModule();
    Scenes *first = &ShowScenes();
    ShowScenes().Add("1", "A");
    EXPECT_EQ(&ShowScenes(), first);
    EXPECT_EQ(ShowScenes().Count(), 1);

    // Channel numbers index the vector directly. With size 3, the empty slots 0 and 2 and the
    // index 3 past the end all read as null.
    ChannelSliders.resize(3);
    ChannelSliders[1] = std::make_shared<ChannelSlider>();
    EXPECT_EQ(channelSliderAt(0), nullptr);
    EXPECT_EQ(channelSliderAt(1), ChannelSliders[1]);
    EXPECT_EQ(channelSliderAt(2), nullptr); // not patched yet
    EXPECT_EQ(channelSliderAt(3), nullptr);

    resetShowModule();
    EXPECT_EQ(ShowScenes().Count(), 0);
    // A reset empties the root but keeps the object, so references taken earlier stay valid.
    EXPECT_EQ(&ShowScenes(), first);
    EXPECT_TRUE(ChannelSliders.empty());
}
