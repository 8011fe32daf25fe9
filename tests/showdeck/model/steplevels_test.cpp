#include "model/steplevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace showdeck;

namespace {

// A step whose levels are these fader values, Changed set, Dif and Prev
// numbered after them so that a moved level shows it kept all four.
SceneChannelPtr stepOf(const std::vector<int> &values)
{
    auto levels = std::make_shared<SceneChannel>();
    for (size_t i = 0; i < values.size(); ++i)
        levels->Add(QString::number(i + 1), int16_t(values[i]), true, int16_t(1000 + values[i]),
                    int16_t(2000 + values[i]));
    return levels;
}

std::vector<int> valuesOf(const SceneChannel &levels)
{
    std::vector<int> out;
    for (const SlidersPtr &s : levels)
        out.push_back(s->ChannelValue);
    return out;
}

// Fixtures back to back: each {saved channels, channels now}; a fixture with
// 0 channels now is one that is not patched (it takes no place).
std::vector<FixturePlace> placesOf(const std::vector<std::pair<int, int>> &fixtures)
{
    std::vector<FixturePlace> places;
    int64_t saved = 0;
    int now = 0;
    for (const auto &[savedChannels, channels] : fixtures) {
        if (channels > 0)
            places.push_back({saved, savedChannels, now, channels});
        saved += savedChannels;
        now += channels;
    }
    return places;
}

} // namespace

TEST(StepLevels, EachFixtureKeepsItsLevelsOnItsOwnChannels)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> fixtures;
        std::vector<int> saved;
        std::vector<int> moved; // 255: a gained channel at level 0
        std::vector<int64_t> gained;
    };
    const Case cases[] = {
        {"unchanged", {{1, 1}, {2, 2}}, {1, 2, 3}, {1, 2, 3}, {}},
        {"the first of two dimmers gains a channel", {{1, 2}, {1, 1}}, {1, 2}, {1, 255, 2}, {2}},
        {"both dimmers gain two", {{1, 3}, {1, 3}}, {1, 2}, {1, 255, 255, 2, 255, 255}, {2, 3, 5, 6}},
        {"a scanner cut from 5 to 3 before a dimmer", {{5, 3}, {1, 1}}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 6}, {}},
        {"a missing scanner between two dimmers", {{1, 1}, {5, 0}, {1, 1}}, {1, 2, 3, 4, 5, 6, 7}, {1, 7}, {}},
        {"every fixture missing", {{1, 0}, {5, 0}}, {1, 2, 3, 4, 5, 6}, {}, {}},
        {"levels after the last fixture", {{2, 2}}, {1, 2, 3, 4}, {1, 2}, {}},
        // Recorded before the second fixture was patched: it stays out.
        {"a step that ends before a fixture", {{1, 2}, {2, 2}}, {1}, {1, 255}, {2}},
        // Recorded while a fixture had fewer channels patched than saved:
        // the step keeps its end inside the fixture.
        {"a step that ends inside a fixture", {{1, 1}, {4, 6}}, {1, 2, 3}, {1, 2, 3}, {}},
        {"a step that ends inside a fixture that lost channels", {{1, 1}, {4, 1}}, {1, 2, 3}, {1, 2}, {}},
        {"an empty step", {{1, 2}}, {}, {}, {}},
        {"no fixture", {}, {1, 2}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SceneChannelPtr levels = stepOf(c.saved);
        const std::vector<int64_t> gained = moveStepLevels(*levels, placesOf(c.fixtures));
        EXPECT_EQ(valuesOf(*levels), c.moved);
        EXPECT_EQ(gained, c.gained);
        for (int64_t k = 1; k <= levels->Count(); ++k) {
            const Sliders &s = *levels->Item(k);
            EXPECT_EQ(s.Key, QString::number(k));
            const bool isGained = std::find(gained.begin(), gained.end(), k) != gained.end();
            // A moved level keeps its mark, distance and start; a gained
            // one is untouched and starts where it stands.
            EXPECT_EQ(s.Changed, !isGained) << k;
            EXPECT_EQ(s.Dif, isGained ? 0 : 1000 + s.ChannelValue) << k;
            EXPECT_EQ(s.Prev, isGained ? 255 : 2000 + s.ChannelValue) << k;
        }
    }
}

// A gained channel follows the step before it as the recorder would have:
// it fades from where that step left it, and the first step starts where
// it stands.
TEST(StepLevels, GainedChannelsFollowTheStepBefore)
{
    Scenes scenes;
    const ScenePtr scene = scenes.Add("1", "Look");
    for (const std::vector<int> &values : {std::vector<int>{10}, std::vector<int>{20}, std::vector<int>{30, 40}})
        scene->Steps()
            ->Add(QString::number(scene->Steps()->Count() + 1), "00:01.0", "00:00.0")
            ->setSceneChannel(stepOf(values));
    // The dimmer gains a channel; a second fixture follows it.
    moveLevelsWithFixtures(scenes, {{0, 1, 0, 2}, {1, 1, 2, 1}});

    const auto level = [&](int step, int item) { return *scene->Steps()->Item(step)->SceneChannel()->Item(item); };
    EXPECT_EQ(valuesOf(*scene->Steps()->Item(1)->SceneChannel()), (std::vector<int>{10, 255}));
    EXPECT_EQ(valuesOf(*scene->Steps()->Item(3)->SceneChannel()), (std::vector<int>{30, 255, 40}));
    EXPECT_EQ(level(1, 2).Prev, 255);
    EXPECT_EQ(level(1, 2).Dif, 255); // the recorder's first step: its own level
    for (int step : {2, 3}) {
        EXPECT_EQ(level(step, 2).Prev, 255) << step;
        EXPECT_EQ(level(step, 2).Dif, 0) << step;
        EXPECT_FALSE(level(step, 2).Changed) << step;
    }
    // The moved levels keep what they had.
    EXPECT_EQ(level(3, 3).Prev, 2040);
}

TEST(StepLevels, AShowWhoseFixturesAreWhereTheyWereIsNotTouched)
{
    Scenes scenes;
    const ScenePtr scene = scenes.Add("1", "Look");
    const SceneChannelPtr whole = stepOf({1, 2, 3});
    const SceneChannelPtr shorter = stepOf({1});
    scene->Steps()->Add("1", "", "")->setSceneChannel(whole);
    scene->Steps()->Add("2", "", "")->setSceneChannel(shorter);
    const SlidersPtr first = whole->Item(1);
    moveLevelsWithFixtures(scenes, {{0, 1, 0, 1}, {1, 2, 1, 2}});
    EXPECT_EQ(whole->Item(1), first);
    EXPECT_EQ(valuesOf(*whole), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(valuesOf(*shorter), (std::vector<int>{1}));

    // The same fixtures with a level beyond the last: that level goes.
    scene->Steps()->Item(1)->setSceneChannel(stepOf({1, 2, 3, 4}));
    moveLevelsWithFixtures(scenes, {{0, 1, 0, 1}, {1, 2, 1, 2}});
    EXPECT_EQ(valuesOf(*scene->Steps()->Item(1)->SceneChannel()), (std::vector<int>{1, 2, 3}));
}
