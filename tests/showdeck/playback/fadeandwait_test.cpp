// A step fades to its levels over its fade time, then holds them for its
// wait time; a scene lasts the Total Time its list shows, pass after pass.
// Between scenes no frame carries levels of a step that is not played next.

#include "fakeplayback.h"

#include "model/scenerows.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace playbacktest;
using namespace showdeck;

namespace {

const QString kNone = QStringLiteral("00:00.0");
constexpr const char *kNo = "00:00.0";

struct StepSpec
{
    const char *fade;
    const char *wait;
    int16_t value; // fader 0's level
    int16_t prev;  // where fader 0 starts the step
};

// What fader 0 shows at a moment after the start (at speed 10): a level, or
// somewhere strictly between two (a fade on its way).
struct Probe
{
    int64_t at;
    int16_t lo;
    int16_t hi;
};

ScenePtr sceneOf(const std::vector<StepSpec> &steps, int16_t loops)
{
    auto scene = addScene("S", loops);
    for (const StepSpec &s : steps)
        addStep(scene, QString::fromLatin1(s.fade), QString::fromLatin1(s.wait),
                {{s.value, true, static_cast<int16_t>(std::abs(s.value - s.prev)), s.prev}, {9, false, 0, 9}});
    return scene;
}

} // namespace

TEST(FadeAndWait, AStepFadesThenWaitsAndTheSceneLastsItsTotalTime)
{
    struct Case
    {
        const char *name;
        std::vector<StepSpec> steps;
        int16_t loops;
        const char *total; // as the scene list shows it
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"fade 2 wait 3, fade 4 wait 1, wait 2",
         {{"00:02.0", "00:03.0", 255, 0}, {"00:04.0", "00:01.0", 0, 255}, {kNo, "00:02.0", 128, 0}},
         1,
         "00:12.0",
         {{1000, 1, 254}, {2200, 255, 255}, {4800, 255, 255}, {7000, 1, 254}, {9200, 0, 0}, {9800, 0, 0},
          {10200, 128, 128}, {11800, 128, 128}}},
        {"two passes of 1 s fades and 1 s waits",
         {{"00:01.0", "00:01.0", 255, 0}, {"00:01.0", "00:01.0", 0, 255}},
         2,
         "00:08.0",
         // A new pass puts the first step's levels on at once; it then
         // holds them for its fade time and its wait time.
         {{500, 1, 254}, {1500, 255, 255}, {2500, 1, 254}, {3500, 0, 0}, {4500, 255, 255}, {5500, 255, 255},
          {6500, 1, 254}, {7500, 0, 0}}},
        {"a step with nothing to move holds its fade time",
         {{"00:02.0", kNo, 40, 40}, {kNo, "00:01.0", 200, 40}},
         1,
         "00:03.0",
         {{1000, 40, 40}, {1900, 40, 40}, {2100, 200, 200}, {2900, 200, 200}}},
        {"a fade without a wait and a wait without a fade",
         {{"00:03.0", kNo, 255, 0}, {kNo, "00:00.5", 0, 255}},
         1,
         "00:03.5",
         {{1500, 1, 254}, {3100, 0, 0}, {3400, 0, 0}}},
    };
    for (const Case &c : cases)
        for (int16_t speed : {5, 10, 20}) {
            std::ostringstream name;
            name << c.name << ", speed " << speed;
            SCOPED_TRACE(name.str());
            Rig rig(2);
            rig.host.speed = speed;
            const ScenePtr scene = sceneOf(c.steps, c.loops);
            ASSERT_EQ(SceneTotalTime(*scene), QString::fromLatin1(c.total));

            const int64_t start = rig.host.now;
            rig.engine->btnScene_Click(0, 1);
            rig.run();
            ASSERT_FALSE(rig.Playing);

            // The speed fader scales every time: 10 plays the times as they stand.
            const double factor = playback::speedFactor(speed);
            const double total = playback::StepTimeToSeconds(QString::fromLatin1(c.total)) * 1000.0 * factor;
            EXPECT_NEAR(double(rig.host.now - start), total, 0.01 * total);
            for (const Probe &p : c.probes) {
                const auto at = start + int64_t(double(p.at) * factor);
                const int16_t v = rig.host.valueAt(0, at);
                EXPECT_TRUE(v >= p.lo && v <= p.hi) << "at " << p.at << " ms: " << v;
            }
        }
}

TEST(FadeAndWait, AFadeWithAWaitSendsEveryLevelOnItsWayAndPauseKeepsTheRest)
{
    Rig rig(1);
    sceneOf({{"00:02.0", "00:03.0", 255, 0}, {kNo, "00:01.0", 0, 255}}, 1);
    const int64_t start = rig.host.now;
    rig.engine->btnScene_Click(0, 1);
    // The fade: many small steps up, the last one on time.
    while (rig.PlayTimer.isEnabled())
        rig.step();
    EXPECT_GE(rig.host.writesTo(0).size(), 200u);
    EXPECT_EQ(rig.host.faders[0], 255);
    EXPECT_NEAR(double(rig.host.now - start), 2000.0, 20.0);
    ASSERT_TRUE(rig.WaitTimer.isEnabled());
    EXPECT_EQ(CurrentStep, 1) << "the step waits after its fade";
    EXPECT_FALSE(rig.host.commits.empty()) << "the fade's last levels are a frame of their own";

    // A pause in the wait keeps what is left of it.
    rig.host.now += 1000;
    rig.engine->btnPauze_Click(1);
    rig.host.now += 60000;
    rig.engine->btnScene_Click(0, 1);
    EXPECT_TRUE(rig.WaitTimer.isEnabled());
    EXPECT_NEAR(double(rig.WaitTimer.interval()), 2000.0, 20.0);
    rig.run();
    EXPECT_NEAR(double(rig.host.now - start), 60000.0 + 6000.0, 40.0);
}

TEST(FadeAndWait, NoFrameBetweenScenesCarriesLevelsNotPlayedNext)
{
    // Scene 1 starts at 10 and ends at 200; scene 2 starts at 60. Neither a
    // mark nor a commit may hold scene 1's first levels once its last pass
    // is over, whether the next scene follows or the looped show wraps.
    for (bool looped : {false, true}) {
        SCOPED_TRACE(looped ? "looped" : "played once");
        Rig rig(2);
        auto one = addScene("one", 2);
        addStep(one, "00:00.5", kNone, {{10, true, 10, 0}, {20, true, 20, 0}});
        addStep(one, "00:00.5", kNone, {{200, true, 190, 10}, {220, true, 200, 20}});
        auto two = addScene("two", 1);
        addStep(two, "00:00.5", kNone, {{90, true, 30, 60}, {90, true, 30, 60}});
        if (looped)
            rig.engine->btnLoop_Click(1);
        else
            rig.engine->btnPlay_Click(1);

        // To the end of scene 1's last pass.
        while (!(CurrentScene == 1 && CurrentLoop == 2 && CurrentStep == 2))
            ASSERT_TRUE(rig.step());
        const size_t marksBefore = rig.host.marks.size();
        const size_t commitsBefore = rig.host.commits.size();
        while (CurrentScene == 1)
            ASSERT_TRUE(rig.step());
        const std::vector<int16_t> firstLevels{10, 20};
        for (size_t i = marksBefore; i < rig.host.marks.size(); ++i)
            EXPECT_NE(rig.host.marks[i], firstLevels) << "mark " << i;
        for (size_t i = commitsBefore; i < rig.host.commits.size(); ++i)
            EXPECT_NE(rig.host.commits[i], firstLevels) << "commit " << i;
        ASSERT_FALSE(rig.host.marks.empty());
        EXPECT_EQ(rig.host.marks.back()[0], 60) << "the next scene starts from its own first levels";

        if (looped) {
            // Scene 2 ends and the show wraps: scene 1 starts afresh.
            while (CurrentScene == 2)
                ASSERT_TRUE(rig.step());
            EXPECT_EQ(CurrentLoop, 1);
            EXPECT_EQ(rig.host.loopText, "1");
            EXPECT_EQ(rig.host.faders[0], 0) << "scene 1's first step starts from its own levels";
            EXPECT_TRUE(rig.host.scenePressedAt(0));
            EXPECT_FALSE(rig.host.scenePressedAt(1));
        }
    }
}

TEST(FadeAndWait, OnlyTheSceneThatPlaysShowsPressed)
{
    Rig rig(2);
    for (const char *name : {"a", "b", "c"})
        addStep(addScene(QString::fromLatin1(name), 1), "00:01.0", kNone, {{50, true, 50, 0}, {0, false, 0, 0}});
    rig.host.setScenePressed(1, true);
    rig.host.setScenePressed(2, true); // while scene 2 plays
    EXPECT_FALSE(rig.host.scenePressedAt(1));
    EXPECT_TRUE(rig.host.scenePressedAt(2));
    EXPECT_EQ(CurrentScene, 3);

    // Paused, a click on another scene resumes the paused one, which alone shows pressed.
    rig.engine->btnPauze_Click(1);
    rig.host.setScenePressed(0, true);
    EXPECT_EQ(CurrentScene, 3);
    EXPECT_FALSE(Paused);
    EXPECT_FALSE(rig.host.scenePressedAt(0));
    EXPECT_TRUE(rig.host.scenePressedAt(2));
}

TEST(FadeAndWait, NextAndPreviousWhilePausedGoToTheNeighbouringScene)
{
    struct Case
    {
        const char *name;
        bool looped;
        bool next;
        int16_t scene; // the scene that plays afterwards
    };
    const Case cases[] = {
        {"Next after Play", false, true, 3},
        {"Previous after Play", false, false, 1},
        {"Next after the looped start", true, true, 3},
        {"Previous after the looped start", true, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(2);
        for (const char *name : {"a", "b", "c"})
            addStep(addScene(QString::fromLatin1(name), 3), "00:01.0", kNone, {{50, true, 50, 0}, {0, false, 0, 0}});
        if (c.looped)
            rig.engine->btnLoop_Click(1);
        else
            rig.engine->btnPlay_Click(1);
        rig.engine->btnNext_Click(1); // scene 2
        rig.step();
        rig.engine->btnPauze_Click(1);
        ASSERT_TRUE(Paused);
        if (c.next)
            rig.engine->btnNext_Click(1);
        else
            rig.engine->btnPrevious_Click(1);
        EXPECT_FALSE(Paused);
        EXPECT_TRUE(rig.Playing);
        EXPECT_EQ(CurrentScene, c.scene);
        EXPECT_EQ(CurrentStep, 1);
        EXPECT_EQ(CurrentLoop, 1);
        EXPECT_TRUE(rig.PlayTimer.isEnabled());
        EXPECT_EQ(rig.host.timeText, "00:00.0");
        EXPECT_TRUE(rig.host.scenePressedAt(c.scene - 1));
        EXPECT_FALSE(rig.host.scenePressedAt(1));
        // Playing again: Pause pauses once more; Play and the looped button wait for it.
        EXPECT_TRUE(rig.host.buttons[TransportButton::Pauze].enabled);
        EXPECT_FALSE(rig.host.buttons[TransportButton::Pauze].pressed);
        EXPECT_FALSE(rig.host.buttons[TransportButton::Play].enabled);
        if (c.looped) {
            EXPECT_FALSE(rig.host.buttons[TransportButton::Loop].enabled);
        }
        rig.host.now += 10;
        rig.step();
        EXPECT_EQ(CurrentScene, c.scene) << "the scene goes on";
    }
}
