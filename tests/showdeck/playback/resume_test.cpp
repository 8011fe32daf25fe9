// Pause and the ways out of it: Pause holds a show that plays and nothing
// else, and a resume puts the stage back as the pause left it before the
// show goes on.

#include "fakeplayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace playbacktest;
using namespace showdeck;
using showdeck::playback::fadeOffsetAt;

namespace {

const QString kNone = QStringLiteral("00:00.0");

// One dimmer; scene One: step 1 at DMX 100 for 4 s, step 2 at 200 for 4 s
// (fader values 155 and 55).
constexpr int16_t kAt100 = 155;
constexpr int16_t kAt200 = 55;

ScenePtr sceneOne()
{
    auto one = addScene("One", 1);
    recordStep(one, kNone, "00:04.0", {kAt100});
    recordStep(one, kNone, "00:04.0", {kAt200});
    return one;
}

// The levels written since `from`, in order.
std::vector<int16_t> writtenSince(const FakeHost &host, size_t from)
{
    std::vector<int16_t> out;
    for (size_t i = from; i < host.writes.size(); ++i)
        out.push_back(host.writes[i].value);
    return out;
}

} // namespace

// A show that does not play (never started, stopped, ended, or another show
// opened after it) is not paused by Pause: the button comes back up and the
// next Play starts scene 1 at step 1, with its levels out at once.
TEST(Resume, PauseOnAStoppedShowDoesNothingAndPlayStartsAtTheBeginning)
{
    struct Case
    {
        const char *name;
        std::function<void(Rig &)> stop; // leaves the show stopped
    };
    const Case cases[] = {
        {"never played", [](Rig &) {}},
        {"Stop at 2 s into step 1",
         [](Rig &rig) {
             rig.engine->btnPlay_Click(1);
             rig.host.now += 2000;
             rig.engine->btnStop_Click(1);
         }},
        {"Stop in scene Two",
         [](Rig &rig) {
             auto two = addScene("Two", 1);
             recordStep(two, kNone, "00:04.0", {30});
             recordStep(two, kNone, "00:04.0", {40});
             rig.engine->btnPlay_Click(1);
             while (CurrentScene < 2 && rig.step()) {
             }
             rig.step();
             ASSERT_EQ(CurrentScene, 2);
             rig.engine->btnStop_Click(1);
         }},
        {"the show ended",
         [](Rig &rig) {
             rig.engine->btnPlay_Click(1);
             rig.run();
             ASSERT_FALSE(rig.Playing);
         }},
        {"another show opened after a stop in its step 2",
         [](Rig &rig) {
             auto old = addScene("Old", 1);
             recordStep(old, kNone, "00:05.0", {0});
             recordStep(old, kNone, "00:05.0", {200});
             ShowScenes().Remove(1); // scene One goes; Old is now the only scene
             rig.engine->btnPlay_Click(1);
             while (CurrentStep < 2 && rig.step()) {
             }
             ASSERT_EQ(CurrentStep, 2);
             rig.engine->btnStop_Click(1);
             ShowScenes().Remove(1);
             sceneOne();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(1);
        sceneOne();
        ASSERT_NO_FATAL_FAILURE(c.stop(rig));
        ASSERT_FALSE(rig.Playing || Paused);
        rig.host.now += 500;

        rig.host.buttons[TransportButton::Pauze].pressed = true;
        const size_t writes = rig.host.writes.size();
        const int restores = rig.host.buttons[TransportButton::Pauze].pictureRestores;
        rig.engine->btnPauze_Click(1);
        EXPECT_FALSE(Paused);
        EXPECT_FALSE(rig.Playing);
        EXPECT_FALSE(rig.host.buttons[TransportButton::Pauze].pressed);
        EXPECT_TRUE(rig.host.buttons[TransportButton::Pauze].enabled);
        EXPECT_EQ(rig.host.buttons[TransportButton::Pauze].pictureRestores, restores + 1);
        EXPECT_TRUE(rig.host.buttons[TransportButton::Play].enabled);
        EXPECT_FALSE(rig.host.busy);
        EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.WaitTimer.isEnabled() || rig.TimeTimer.isEnabled());
        EXPECT_EQ(rig.host.writes.size(), writes);

        // Play: scene 1, step 1, at DMX 100 for its 4 s, then step 2.
        const int64_t played = rig.host.now;
        rig.engine->btnPlay_Click(1);
        EXPECT_EQ(CurrentScene, 1);
        EXPECT_EQ(CurrentStep, 1);
        EXPECT_EQ(rig.host.faders[0], kAt100);
        EXPECT_EQ(rig.host.timeText, kNone);
        EXPECT_TRUE(rig.WaitTimer.isEnabled());
        EXPECT_EQ(rig.WaitTimer.interval(), 4000);
        while (rig.host.faders[0] != kAt200 && rig.step()) {
        }
        EXPECT_EQ(rig.host.faders[0], kAt200);
        EXPECT_EQ(rig.host.valueAt(0, played + 3999), kAt100) << "step 1 lasts its 4 s";
        EXPECT_EQ(CurrentStep, 2);
    }
}

// Another writer changes the faders while the show is paused (the scene
// wizard, a scene row chosen in the list). Every resume first puts each
// fader the step drives back to its level at the pause, in one frame of its
// own, then goes on as if there had been no pause: a wait ends when its rest
// is over, a fade goes on from where it stood.
TEST(Resume, EveryResumePutsBackTheLevelsOfThePauseInOneFrame)
{
    enum class At { Wait, Fade, HoldAfterFade };
    enum class By { Play, Loop, OwnSceneButton, OtherSceneButton };
    struct Case
    {
        const char *name;
        At at;
        By by;
    };
    const Case cases[] = {
        {"in a wait, by Play", At::Wait, By::Play},
        {"in a wait, by another scene's button", At::Wait, By::OtherSceneButton},
        {"in a fade, by Play", At::Fade, By::Play},
        {"in a fade, by Loop", At::Fade, By::Loop},
        {"in a fade, by its own scene button", At::Fade, By::OwnSceneButton},
        {"in the wait after a fade, by Play", At::HoldAfterFade, By::Play},
        {"in the wait after a fade, by Loop", At::HoldAfterFade, By::Loop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Three faders, the step drives the first two; the third is nobody's.
        Rig rig(3);
        auto a = addScene("A", 1);
        recordStep(a, kNone, "00:01.0", {155, 20});                      // 1 s at DMX 100 and 235
        recordStep(a, "00:02.0", "00:03.0", {55, 220});                  // 2 s fade, then 3 s
        recordStep(a, kNone, "00:04.0", {kAt200, 220}, {false, false}); // 4 s hold
        recordStep(addScene("B", 1), kNone, "00:04.0", {0, 0});
        if (c.by == By::Loop)
            rig.engine->btnLoop_Click(1);
        else
            rig.engine->btnPlay_Click(1);
        if (c.at != At::Wait) {
            while (CurrentStep < 2 && rig.step()) {
            }
            const int32_t until = c.at == At::Fade ? rig.engine->FadeTicks / 2 : rig.engine->FadeTicks;
            while (CurrentStep == 2 && rig.PlayTimer.isEnabled() && rig.engine->FadeTick < until && rig.step()) {
            }
            ASSERT_EQ(CurrentStep, 2);
            ASSERT_EQ(rig.WaitTimer.isEnabled(), c.at == At::HoldAfterFade);
        }
        // A wait paused 400 ms after it began; a fade right after a tick.
        const int64_t into = c.at == At::Fade ? 0 : 400;
        rig.host.now += into;
        const auto paused = rig.host.faders;
        const int32_t tick = rig.engine->FadeTick;
        const int64_t left = rig.WaitTimer.isEnabled() ? rig.WaitTimer.interval() - into : 0;
        rig.engine->btnPauze_Click(1);
        ASSERT_TRUE(Paused);

        // Another writer's levels on every fader, then a long pause.
        for (int i = 0; i < 3; ++i)
            rig.host.setFaderValue(i, int16_t(94 + i));
        rig.host.now += 7000;
        const size_t from = rig.host.writes.size();
        const size_t commits = rig.host.commitAt.size();
        switch (c.by) {
        case By::Play:
            rig.engine->btnPlay_Click(1);
            break;
        case By::Loop:
            rig.engine->btnLoop_Click(1);
            break;
        case By::OwnSceneButton:
            rig.host.setScenePressed(0, true);
            break;
        case By::OtherSceneButton:
            rig.host.setScenePressed(1, true);
            break;
        }
        ASSERT_FALSE(Paused);
        ASSERT_TRUE(rig.Playing);
        EXPECT_EQ(CurrentScene, 1);
        EXPECT_EQ(rig.host.faders[0], paused[0]);
        EXPECT_EQ(rig.host.faders[1], paused[1]);
        EXPECT_EQ(rig.host.faders[2], 96) << "a fader the step does not drive is not the show's";
        EXPECT_EQ(writtenSince(rig.host, from), (std::vector<int16_t>{paused[0], paused[1]}));
        // One whole state: committed after both, no frame mark between them.
        ASSERT_EQ(rig.host.commitAt.size(), commits + 1);
        EXPECT_EQ(rig.host.commitAt.back(), from + 2);
        for (size_t m : rig.host.markAt)
            EXPECT_FALSE(m > from && m < from + 2);

        // And on as if there had been no pause.
        const int64_t resumed = rig.host.now;
        if (c.at == At::Fade) {
            rig.step();
            const int32_t ticks = rig.engine->FadeTicks;
            EXPECT_EQ(rig.engine->FadeTick, tick + 1);
            EXPECT_EQ(rig.host.faders[0], 155 - fadeOffsetAt(100, tick + 1, ticks));
            EXPECT_EQ(rig.host.faders[1], 20 + fadeOffsetAt(200, tick + 1, ticks));
        } else {
            ASSERT_TRUE(rig.WaitTimer.isEnabled());
            EXPECT_EQ(rig.WaitTimer.interval(), left);
            while (CurrentStep == (c.at == At::Wait ? 1 : 2) && rig.step()) {
            }
            EXPECT_EQ(rig.host.valueAt(0, resumed + left - 1), paused[0]) << "the rest of the wait";
            EXPECT_EQ(rig.host.valueAt(1, resumed + left - 1), paused[1]);
        }
        rig.engine->btnStop_Click(1);
    }
}

// A fader the hand holds when the show resumes stays the hand's; the others
// go back. Nothing changed while paused: nothing is written, and the frame
// asked for finds the wire as it is.
TEST(Resume, TheHandKeepsItsFaderAndAnUntouchedStageIsNotWrittenAgain)
{
    Rig rig(2);
    recordStep(addScene("A", 1), kNone, "00:04.0", {155, 155});
    rig.engine->btnPlay_Click(1);
    rig.engine->btnPauze_Click(1);
    rig.host.setFaderValue(0, 10);
    rig.host.setFaderValue(1, 10);
    rig.host.held.insert(0);
    rig.engine->btnPlay_Click(1);
    EXPECT_EQ(rig.host.faders[0], 10);
    EXPECT_EQ(rig.host.faders[1], 155);

    rig.host.held.clear();
    rig.engine->btnPauze_Click(1);
    const size_t writes = rig.host.writes.size();
    rig.engine->btnPlay_Click(1);
    EXPECT_EQ(rig.host.writes.size(), writes);
    EXPECT_EQ(rig.host.faders[0], 10) << "the hand's level was the stage's at this pause";
}

// A show that changed while paused so that the paused step is gone starts
// afresh: the new start sets its own levels, not the pause's.
TEST(Resume, AFreshStartAfterTheShowChangedSetsItsOwnLevels)
{
    Rig rig(1);
    auto a = sceneOne();
    rig.engine->btnPlay_Click(1);
    rig.step();
    rig.step();
    ASSERT_EQ(CurrentStep, 2);
    rig.engine->btnPauze_Click(1);
    a->Steps()->Remove(2);
    rig.host.setFaderValue(0, 0);
    const size_t from = rig.host.writes.size();
    rig.engine->btnPlay_Click(1);
    EXPECT_EQ(CurrentStep, 1);
    const auto written = writtenSince(rig.host, from);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(std::count(written.begin(), written.end(), kAt100), std::ssize(written));
}

// Scenes deleted from the list while the show is paused. The paused scene
// is followed, not its place in the list: deleted, Play starts the show
// afresh with scene 1's own levels; moved up by a deletion before it, it
// goes on where it was paused, with the paused levels and the rest of its
// wait.
TEST(Resume, APausedSceneIsFollowedWhenScenesAreDeleted)
{
    struct Case
    {
        const char *name;
        int pausedIn;       // scene number paused, 1 s into its first wait
        int deleted;        // scene number deleted while paused
        bool goesOn;        // the paused scene is still in the show
        int16_t levelAfter; // the fader right after Play
        int64_t waitAfter;  // the wait then armed
    };
    const Case cases[] = {
        {"the paused scene deleted, the next takes its number", 1, 1, false, 205, 3000},
        {"the paused scene deleted, the one before stays", 2, 2, false, kAt100, 4000},
        {"a scene before the paused one deleted", 2, 1, true, 205, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(1);
        sceneOne();
        auto two = addScene("Two", 1);
        recordStep(two, kNone, "00:03.0", {205}); // DMX 50
        recordStep(two, kNone, "00:03.0", {105}); // DMX 150
        recordStep(addScene("Three", 1), kNone, "00:03.0", {5});
        rig.host.setScenePressed(c.pausedIn - 1, true);
        ASSERT_EQ(CurrentScene, c.pausedIn);
        rig.host.now += 1000;
        rig.engine->btnPauze_Click(1);
        ASSERT_TRUE(Paused);

        ShowScenes().Remove(c.deleted);
        rig.host.setFaderValue(0, 94); // a scene row chosen while paused
        rig.host.now += 5000;
        rig.engine->btnPlay_Click(1);
        EXPECT_FALSE(Paused);
        EXPECT_TRUE(rig.Playing);
        EXPECT_EQ(CurrentScene, 1);
        EXPECT_EQ(CurrentStep, 1);
        EXPECT_EQ(rig.host.faders[0], c.levelAfter);
        ASSERT_TRUE(rig.WaitTimer.isEnabled());
        EXPECT_EQ(rig.WaitTimer.interval(), c.waitAfter);
        EXPECT_EQ(rig.host.timeText, c.goesOn ? QStringLiteral("00:01.0") : kNone);
    }
}
