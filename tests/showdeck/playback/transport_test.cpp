// Transport buttons, the wait's end, the clock and the speed fader's text.

#include "fakeplayback.h"

#include <gtest/gtest.h>

using namespace playbacktest;
using namespace showdeck;

namespace {

const QString kNone = QStringLiteral("00:00.0");

// n scenes of one slow fading step on two faders; scene k fades to 10 k.
void addScenes(int n)
{
    for (int k = 1; k <= n; ++k) {
        auto s = addScene(QStringLiteral("S%1").arg(k), 1);
        recordStep(s, kNone, kNone, {0, 0});
        recordStep(s, "00:09.0", kNone, {static_cast<int16_t>(10 * k), 0});
    }
}

QString clockTextOf(int64_t ms)
{
    return showdeck::playback::clockText(ms);
}

} // namespace

TEST(Transport, EveryButtonRefusesAShowWithoutScenes)
{
    using Handler = void (Playback::*)(int16_t);
    const struct
    {
        TransportButton button;
        Handler handler;
    } buttons[] = {
        {TransportButton::Play, &Playback::btnPlay_Click},   {TransportButton::Loop, &Playback::btnLoop_Click},
        {TransportButton::Pauze, &Playback::btnPauze_Click}, {TransportButton::Stop, &Playback::btnStop_Click},
        {TransportButton::Next, &Playback::btnNext_Click},   {TransportButton::Previous, &Playback::btnPrevious_Click},
    };
    for (const auto &b : buttons) {
        Rig rig(2);
        rig.host.buttons[b.button].pressed = true;
        ((*rig.engine).*b.handler)(1);
        EXPECT_FALSE(rig.Playing);
        EXPECT_FALSE(rig.host.buttons[b.button].pressed);
        EXPECT_EQ(rig.host.buttons[b.button].pictureRestores, 1);
        EXPECT_FALSE(rig.host.busy);
        EXPECT_FALSE(rig.PlayTimer.isEnabled());
        EXPECT_TRUE(rig.host.scenePresses.empty());
        // A release runs nothing.
        ((*rig.engine).*b.handler)(0);
        EXPECT_EQ(rig.host.buttons[b.button].pictureRestores, 1);
    }
}

TEST(Transport, PlayStartsSceneOneAndRunsTheClock)
{
    Rig rig(2);
    addScenes(3);
    rig.host.buttons[TransportButton::Play].pressed = true;
    rig.host.timeText = "03:00.0";
    rig.engine->btnPlay_Click(1);
    EXPECT_TRUE(rig.Playing);
    EXPECT_TRUE(PlayAll);
    EXPECT_FALSE(LoopAll);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(rig.host.scenePresses, (std::vector<int>{0}));
    EXPECT_TRUE(rig.host.buttons[TransportButton::Play].pressed);
    EXPECT_FALSE(rig.host.buttons[TransportButton::Play].enabled);
    EXPECT_TRUE(rig.host.buttons[TransportButton::Pauze].enabled);
    EXPECT_EQ(rig.host.timeText, "00:00.0");
    EXPECT_TRUE(rig.TimeTimer.isEnabled());

    rig.host.now += 75'350;
    rig.TimeTimer.fire();
    EXPECT_EQ(rig.host.timeText, "01:15.3");
    EXPECT_EQ(TenthsCount, 3);
    rig.host.now = rig.engine->PlayStart + 59'000;
    rig.TimeTimer.fire();
    EXPECT_EQ(rig.host.timeText, "00:59.0");
    rig.host.now = rig.engine->PlayStart + 100 * 60'000;
    rig.TimeTimer.fire();
    EXPECT_EQ(rig.host.timeText, "100:00.0");
}

TEST(Transport, PauseAndResume)
{
    struct Case
    {
        const char *name;
        bool loop;
        int resumeBy; // 0 Play, 1 Loop, 2 a scene button
    };
    const Case cases[] = {
        {"Play, resumed by Play", false, 0},
        {"Play, resumed by scene button 3", false, 2},
        {"Loop, resumed by Loop", true, 1},
    };
    for (const Case &c : cases) {
        Rig rig(2);
        addScenes(3);
        if (c.loop)
            rig.engine->btnLoop_Click(1);
        else
            rig.engine->btnPlay_Click(1);
        for (int i = 0; i < 5; ++i)
            rig.step();
        const auto faders = rig.host.faders;
        const int16_t step = CurrentStep;
        rig.engine->btnPauze_Click(1);
        EXPECT_FALSE(rig.Playing) << c.name;
        EXPECT_TRUE(Paused) << c.name;
        EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.WaitTimer.isEnabled() || rig.TimeTimer.isEnabled()) << c.name;
        EXPECT_FALSE(rig.host.buttons[TransportButton::Pauze].enabled) << c.name;
        // The button that resumes is enabled; after Loop, Play stays disabled.
        EXPECT_TRUE(rig.host.buttons[c.loop ? TransportButton::Loop : TransportButton::Play].enabled) << c.name;
        EXPECT_EQ(rig.host.buttons[TransportButton::Play].enabled, !c.loop) << c.name;
        EXPECT_EQ(rig.host.busyCount, 1) << c.name;
        EXPECT_FALSE(rig.host.busy) << c.name;

        if (c.resumeBy == 0)
            rig.engine->btnPlay_Click(1);
        else if (c.resumeBy == 1)
            rig.engine->btnLoop_Click(1);
        else
            rig.host.setScenePressed(2, true);
        EXPECT_TRUE(rig.Playing) << c.name;
        EXPECT_FALSE(Paused) << c.name;
        EXPECT_EQ(CurrentScene, 1) << c.name;
        EXPECT_EQ(CurrentStep, step) << c.name;
        EXPECT_EQ(rig.host.faders, faders) << c.name;
        EXPECT_TRUE(rig.PlayTimer.isEnabled()) << c.name;
        EXPECT_TRUE(rig.TimeTimer.isEnabled()) << c.name; // the clock runs on at once
        EXPECT_TRUE(rig.host.buttons[TransportButton::Pauze].enabled) << c.name;
    }
}

TEST(Transport, ResumeOfAPositionThatIsGoneStartsSceneOne)
{
    Rig rig(2);
    addScenes(3);
    rig.host.setScenePressed(2, true);
    EXPECT_EQ(CurrentScene, 3);
    rig.engine->btnPauze_Click(1);
    ShowScenes().Remove(3);
    rig.engine->btnPlay_Click(1);
    EXPECT_FALSE(Paused);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(CurrentStep, 1);
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_TRUE(rig.TimeTimer.isEnabled());

    // A step that is gone, resumed through a scene button.
    rig.step();
    ASSERT_EQ(CurrentStep, 2);
    rig.engine->btnPauze_Click(1);
    ShowScenes().Item(1)->Steps()->Remove(2);
    rig.host.setScenePressed(1, true);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(CurrentStep, 1);
    EXPECT_TRUE(rig.Playing);

    // Pause before anything played pauses nothing; Play starts scene 1.
    Rig fresh(2);
    addScenes(2);
    fresh.engine->btnPauze_Click(1);
    EXPECT_FALSE(Paused);
    fresh.engine->btnPlay_Click(1);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_TRUE(fresh.Playing);
}

TEST(Transport, StopResetsToSceneOneStepOne)
{
    Rig rig(24);
    auto s = addScene("A", 1);
    std::vector<int16_t> levels(12);
    for (int i = 0; i < 12; ++i)
        levels[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
    recordStep(s, "00:01.0", kNone, levels);
    addScenes(2);
    rig.engine->btnLoop_Click(1);
    rig.host.setScenePressed(2, true);
    rig.host.faders.assign(24, 99);
    rig.host.buttons[TransportButton::Stop].pressed = true;
    rig.engine->btnStop_Click(1);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rig.host.faders[static_cast<size_t>(i)], i + 1);
    for (int i = 12; i < 24; ++i)
        EXPECT_EQ(rig.host.faders[static_cast<size_t>(i)], 99);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(rig.host.scenePressedAt(i));
    EXPECT_FALSE(rig.Playing || Paused || PlayAll || LoopAll);
    EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.WaitTimer.isEnabled() || rig.TimeTimer.isEnabled());
    EXPECT_FALSE(rig.host.buttons[TransportButton::Stop].pressed);
    EXPECT_EQ(rig.host.buttons[TransportButton::Stop].pictureRestores, 1);
    for (auto b : {TransportButton::Play, TransportButton::Pauze, TransportButton::Loop})
        EXPECT_TRUE(rig.host.buttons[b].enabled);
    EXPECT_EQ(rig.host.loopText, "1");
    EXPECT_EQ(rig.host.timeText, "00:00.0");
    EXPECT_EQ(CurrentScene, 3); // kept for Next and Previous
    EXPECT_EQ(rig.host.busyCount, 1);
    EXPECT_FALSE(rig.host.busy);
}

TEST(Transport, StopWithoutStepsInSceneOneStillResets)
{
    Rig rig(2);
    addScene("empty", 1);
    addScenes(1);
    rig.engine->btnPlay_Click(1);
    rig.engine->btnStop_Click(1);
    EXPECT_FALSE(rig.Playing);
    EXPECT_FALSE(PlayAll);
    EXPECT_EQ(rig.host.loopText, "1");
}

TEST(Transport, NextAndPreviousAtBothEnds)
{
    Rig rig(2);
    addScenes(5);
    // Before any scene: Next starts scene 1, Previous does nothing.
    rig.engine->btnPrevious_Click(1);
    EXPECT_FALSE(rig.Playing);
    EXPECT_EQ(rig.host.buttons[TransportButton::Previous].pictureRestores, 1);
    rig.engine->btnNext_Click(1);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_TRUE(rig.Playing);
    EXPECT_FALSE(rig.host.buttons[TransportButton::Play].enabled);
    rig.engine->btnPrevious_Click(1); // at scene 1: nothing
    EXPECT_EQ(rig.host.scenePresses, (std::vector<int>{0}));

    rig.engine->btnNext_Click(1);
    rig.engine->btnNext_Click(1);
    EXPECT_EQ(CurrentScene, 3);
    rig.engine->btnStop_Click(1);
    rig.engine->btnNext_Click(1);
    EXPECT_EQ(CurrentScene, 4);
    rig.engine->btnPrevious_Click(1);
    EXPECT_EQ(CurrentScene, 3);
    rig.engine->btnNext_Click(1);
    rig.engine->btnNext_Click(1);
    EXPECT_EQ(CurrentScene, 5);
    const auto presses = rig.host.scenePresses.size();
    rig.engine->btnNext_Click(1); // at the last scene: only released
    EXPECT_EQ(rig.host.scenePresses.size(), presses);
    EXPECT_FALSE(rig.host.buttons[TransportButton::Next].pressed);
    EXPECT_EQ(rig.host.buttons[TransportButton::Next].pictureRestores, 7);
}

TEST(Transport, PreviousAfterScenesWereRemovedStartsTheLastThatIsLeft)
{
    Rig rig(2);
    addScenes(3);
    rig.engine->btnPlay_Click(1);
    rig.run();
    ASSERT_EQ(CurrentScene, 4); // played to the end
    ASSERT_FALSE(rig.Playing);
    ShowScenes().Remove(3);
    ShowScenes().Remove(2);

    // Never a disabled Play with nothing playing.
    rig.engine->btnPrevious_Click(1);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_TRUE(rig.Playing);
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_FALSE(rig.host.buttons[TransportButton::Play].enabled);
}

TEST(Transport, NextKeepsTheWholeShowGoing)
{
    Rig rig(2);
    addScenes(3);
    rig.engine->btnPlay_Click(1);
    rig.host.now += 4000;
    rig.engine->btnNext_Click(1);
    EXPECT_EQ(CurrentScene, 2);
    EXPECT_TRUE(PlayAll);
    EXPECT_EQ(rig.engine->PlayStart, rig.host.now); // Next restarts the clock itself
    rig.run();
    EXPECT_EQ(CurrentScene, 4); // played on to the end
    EXPECT_FALSE(rig.Playing);

    // After a single scene button only that scene plays.
    rig.host.setScenePressed(0, true);
    rig.engine->btnNext_Click(1);
    EXPECT_EQ(CurrentScene, 2);
    rig.run();
    EXPECT_EQ(CurrentScene, 2);
    EXPECT_FALSE(rig.Playing);
}

TEST(Transport, WaitTimerEndsTheWait)
{
    Rig rig(1);
    rig.WaitTimer.setInterval(700);
    rig.WaitTimer.setEnabled(true);
    rig.PlayTimer.setInterval(50);
    rig.WaitTimer.fire();
    EXPECT_FALSE(rig.WaitTimer.isEnabled());
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_EQ(rig.PlayTimer.interval(), 1);
}

TEST(Transport, SpeedFaderTextAndEffect)
{
    Rig rig(1);
    const struct
    {
        int16_t value;
        const char *text;
    } cases[] = {{1, "1000 %"}, {2, "500 %"}, {10, "100 %"}, {16, "63 %"}, {19, "53 %"}, {20, "50 %"}};
    for (const auto &c : cases) {
        rig.engine->SpeedSlider_Scroll(c.value);
        EXPECT_EQ(rig.host.speedText, c.text);
    }
    // Speed fader 20 doubles a 500 ms wait.
    addStep(addScene("A", 1), kNone, "00:00.5", {{10, true, 10, 0}});
    rig.host.speed = 20;
    rig.engine->btnScene_Click(0, 1);
    EXPECT_EQ(rig.WaitTimer.interval(), 1000);
}

TEST(Transport, AResumeKeepsTheRestOfAWaitAndTheClock)
{
    // Speed 10; scene 1: a step in place, then a 5 s wait, then a fade.
    Rig rig(2);
    auto scene = addScene("A", 1);
    recordStep(scene, kNone, kNone, {0, 0});
    recordStep(scene, kNone, "00:05.0", {40, 0}, {true, false});
    recordStep(scene, "00:01.0", kNone, {40, 90});
    const int64_t start = rig.host.now;
    rig.engine->btnPlay_Click(1);
    rig.step(); // step 1 is in place: on to the wait
    ASSERT_EQ(CurrentStep, 2);
    ASSERT_TRUE(rig.WaitTimer.isEnabled());
    ASSERT_EQ(rig.WaitTimer.interval(), 5000);

    // Pause 2.5 s into the wait, resume 3 s later.
    rig.host.now += 2500;
    rig.engine->TimeTimer_Timer();
    EXPECT_EQ(rig.host.timeText, "00:02.5");
    rig.engine->btnPauze_Click(1);
    rig.host.now += 3000;
    rig.engine->btnPlay_Click(1);
    EXPECT_TRUE(rig.WaitTimer.isEnabled());
    EXPECT_EQ(rig.WaitTimer.interval(), 2500);
    EXPECT_FALSE(rig.PlayTimer.isEnabled()) << "no tick before the wait is over";
    EXPECT_TRUE(rig.TimeTimer.isEnabled());
    EXPECT_EQ(rig.host.timeText, "00:02.5");
    const int64_t resumed = rig.host.now;

    rig.step(); // the rest of the wait ends
    EXPECT_EQ(rig.host.now - resumed, 2500);
    EXPECT_EQ(CurrentStep, 2);
    rig.step(); // the tick finds the wait's step done and starts the fade
    EXPECT_EQ(CurrentStep, 3);
    EXPECT_LE(rig.host.now - resumed, 2500 + rig.PlayTimer.interval() + 1);
    rig.engine->TimeTimer_Timer();
    EXPECT_EQ(rig.host.timeText, clockTextOf(rig.host.now - start - 3000)) << "the paused 3 s do not count";

    // Paused during the fade, the resume goes on with the fade.
    rig.step();
    const int32_t tick = rig.engine->FadeTick;
    rig.engine->btnPauze_Click(1);
    rig.host.now += 10000;
    rig.engine->btnPlay_Click(1);
    EXPECT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_FALSE(rig.WaitTimer.isEnabled());
    rig.step();
    EXPECT_EQ(rig.engine->FadeTick, tick + 1);
}

TEST(Transport, NextAndPreviousWhilePausedStartTheClockAfresh)
{
    Rig rig(2);
    addScenes(3);
    rig.engine->btnPlay_Click(1);
    rig.host.now += 4200;
    rig.step();
    rig.engine->btnPauze_Click(1);
    rig.host.now += 1000;
    rig.engine->btnNext_Click(1); // resumes, with the clock reset
    EXPECT_FALSE(Paused);
    EXPECT_EQ(rig.host.timeText, "00:00.0");
    EXPECT_TRUE(rig.TimeTimer.isEnabled());
    rig.host.now += 1500;
    rig.engine->TimeTimer_Timer();
    EXPECT_EQ(rig.host.timeText, "00:01.5");
}

TEST(Transport, StopAndAFreshStartForgetWhatPauseKept)
{
    struct Case
    {
        const char *name;
        bool stop;
    };
    for (const Case c : {Case{"Stop", true}, Case{"the paused scene is gone", false}}) {
        Rig rig(2);
        addScene("in place", 1);
        auto waits = addScene("waits", 1);
        recordStep(waits, kNone, "00:05.0", {40, 0}, {true, false});
        recordStep(ShowScenes().Item(1), kNone, kNone, {0, 0});
        rig.host.setScenePressed(1, true);
        ASSERT_TRUE(rig.WaitTimer.isEnabled()) << c.name;
        rig.host.now += 3000;
        rig.engine->btnPauze_Click(1);
        if (c.stop)
            rig.engine->btnStop_Click(1);
        else
            ShowScenes().Remove(2);
        rig.engine->btnPlay_Click(1); // scene 1 afresh: its step is in place
        EXPECT_FALSE(rig.WaitTimer.isEnabled()) << c.name;
        EXPECT_TRUE(rig.PlayTimer.isEnabled()) << c.name;
        EXPECT_EQ(rig.host.timeText, "00:00.0") << c.name;
    }

    // Pause after Stop pauses nothing: Play starts the clock from 0.
    Rig rig(2);
    addScenes(1);
    rig.engine->btnPlay_Click(1);
    rig.host.now += 2000;
    rig.engine->btnStop_Click(1);
    rig.engine->btnPauze_Click(1);
    rig.host.now += 700;
    rig.engine->btnPlay_Click(1);
    EXPECT_EQ(rig.host.timeText, "00:00.0");
    rig.host.now += 300;
    rig.engine->TimeTimer_Timer();
    EXPECT_EQ(rig.host.timeText, "00:00.3");
}

// A resume goes on as the show was started: a scene started with its own
// button ends with that scene, a show started with Play or Loop goes on
// through the scenes after it.
TEST(Transport, AResumeKeepsToWhatWasStarted)
{
    enum Start { SceneButton2, Play, Loop };
    enum Resume { ByPlay, ByLoop, BySceneButton1 };
    struct Case
    {
        const char *name;
        Start start;
        Resume resume;
        std::vector<int> scenesStarted; // scene button presses, in order
        bool playsOn;                   // still playing after scene 3's end
    };
    const Case cases[] = {
        {"scene button, Play", SceneButton2, ByPlay, {1}, false},
        {"scene button, another scene's button", SceneButton2, BySceneButton1, {1, 0}, false},
        {"Play, Play", Play, ByPlay, {0, 1, 2}, false},
        {"Loop, Loop", Loop, ByLoop, {0, 1, 2, 0, 1}, true},
    };
    for (const Case &c : cases) {
        Rig rig(2);
        addScenes(3);
        if (c.start == SceneButton2)
            rig.host.setScenePressed(1, true);
        else if (c.start == Play)
            rig.engine->btnPlay_Click(1);
        else
            rig.engine->btnLoop_Click(1);
        rig.step();
        rig.engine->btnPauze_Click(1);
        rig.host.now += 1500;
        if (c.resume == ByPlay)
            rig.engine->btnPlay_Click(1);
        else if (c.resume == ByLoop)
            rig.engine->btnLoop_Click(1);
        else
            rig.host.setScenePressed(0, true);
        ASSERT_TRUE(rig.Playing) << c.name;
        // To the end, or looped on into scene 2 again.
        for (int i = 0; i < 4000 && rig.Playing && rig.host.scenePresses.size() < 5; ++i)
            rig.step();
        EXPECT_EQ(rig.host.scenePresses, c.scenesStarted) << c.name;
        EXPECT_EQ(rig.Playing, c.playsOn) << c.name;
        if (!c.playsOn) {
            EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.WaitTimer.isEnabled() || rig.TimeTimer.isEnabled())
                << c.name;
            EXPECT_TRUE(rig.host.buttons[TransportButton::Play].enabled) << c.name;
        }
    }

    // Pause on a stopped show pauses nothing, so Play plays the show.
    Rig rig(2);
    addScenes(2);
    rig.engine->btnPauze_Click(1);
    rig.engine->btnPlay_Click(1);
    EXPECT_TRUE(PlayAll);
}

// While the scene wizard holds the faders (a scene is being recorded or
// edited), Play, Loop and a scene button leave a paused show paused and come up.
TEST(Transport, AResumeTheHostRefusesLeavesTheShowPaused)
{
    enum By { ByPlay, ByLoop, BySceneButton };
    for (const By by : {ByPlay, ByLoop, BySceneButton}) {
        Rig rig(2);
        addScenes(3);
        if (by == ByLoop)
            rig.engine->btnLoop_Click(1);
        else
            rig.engine->btnPlay_Click(1);
        rig.step();
        rig.engine->btnPauze_Click(1);
        const auto faders = rig.host.faders;
        const size_t writes = rig.host.writes.size();
        const QString clock = rig.host.timeText;
        rig.host.wizardHolds = true;
        rig.host.takeAsks = 0;
        if (by == ByPlay) {
            rig.host.buttons[TransportButton::Play].pressed = true;
            rig.engine->btnPlay_Click(1);
        } else if (by == ByLoop) {
            rig.host.buttons[TransportButton::Loop].pressed = true;
            rig.engine->btnLoop_Click(1);
        } else {
            rig.host.setScenePressed(2, true);
        }
        EXPECT_EQ(rig.host.takeAsks, 1) << by;
        EXPECT_TRUE(Paused) << by;
        EXPECT_FALSE(rig.Playing) << by;
        EXPECT_FALSE(rig.PlayTimer.isEnabled() || rig.WaitTimer.isEnabled() || rig.TimeTimer.isEnabled()) << by;
        EXPECT_EQ(rig.host.faders, faders) << by;
        EXPECT_EQ(rig.host.writes.size(), writes) << by;
        EXPECT_EQ(rig.host.timeText, clock) << by;
        EXPECT_FALSE(rig.host.scenePressedAt(2)) << by;
        const TransportButton resumer = by == ByLoop ? TransportButton::Loop : TransportButton::Play;
        EXPECT_FALSE(rig.host.buttons[resumer].pressed) << by;
        EXPECT_TRUE(rig.host.buttons[resumer].enabled) << by;
        EXPECT_EQ(LoopAll, by == ByLoop) << by;

        // Allowed again, the same button goes on from where it was.
        rig.host.wizardHolds = false;
        if (by == ByLoop)
            rig.engine->btnLoop_Click(1);
        else
            rig.engine->btnPlay_Click(1);
        EXPECT_TRUE(rig.Playing) << by;
        EXPECT_EQ(rig.host.faders, faders) << by;
    }
}

// A scene still being recorded is the show's last; it has no row and no
// button, and playback does not reach it.
TEST(Transport, ASceneStillBeingRecordedIsNotPlayed)
{
    Rig rig(2);
    addScenes(3);
    rig.host.unfinished = 1;

    rig.engine->btnPlay_Click(1);
    rig.run();
    EXPECT_EQ(rig.host.scenePresses, (std::vector<int>{0, 1}));
    EXPECT_FALSE(rig.Playing);

    rig.host.scenePresses.clear();
    rig.engine->btnLoop_Click(1);
    for (int i = 0; i < 4000 && rig.host.scenePresses.size() < 3; ++i)
        rig.step();
    EXPECT_EQ(rig.host.scenePresses, (std::vector<int>{0, 1, 0}));
    rig.engine->btnStop_Click(1);

    rig.host.scenePresses.clear();
    rig.host.setScenePressed(1, true);
    rig.engine->btnNext_Click(1); // scene 2 is the last finished one
    rig.host.setScenePressed(2, true);
    EXPECT_EQ(rig.host.scenePresses, (std::vector<int>{1, 2}));
    EXPECT_EQ(CurrentScene, 2);

    // With only the unfinished scene there is nothing to play.
    Rig alone(2);
    addScenes(1);
    alone.host.unfinished = 1;
    alone.engine->btnPlay_Click(1);
    alone.engine->btnLoop_Click(1);
    EXPECT_FALSE(alone.Playing);
    EXPECT_TRUE(alone.host.writes.empty());
}

// Open and New end a paused show as Stop does, but leave the faders to the
// new show: Play then starts it at its beginning with the clock at 0.
TEST(Transport, EndingAPauseLetsTheNextShowStartAtItsBeginning)
{
    Rig rig(2);
    auto waits = addScene("waits", 1);
    recordStep(waits, kNone, "00:05.0", {40, 0}, {true, false});
    addScenes(1);
    rig.engine->btnPlay_Click(1);
    rig.host.now += 3000;
    rig.engine->btnPauze_Click(1);
    const size_t writes = rig.host.writes.size();

    rig.engine->endPause();
    EXPECT_FALSE(Paused || PlayAll || LoopAll || rig.Playing);
    EXPECT_EQ(rig.host.timeText, kNone);
    EXPECT_FALSE(rig.host.buttons[TransportButton::Pauze].pressed);
    EXPECT_TRUE(rig.host.buttons[TransportButton::Pauze].enabled);
    EXPECT_TRUE(rig.host.buttons[TransportButton::Play].enabled);
    EXPECT_EQ(rig.host.writes.size(), writes);

    // The next show: its first step waits 2 s from 00:00.0.
    ShowScenes().Remove(2);
    ShowScenes().Remove(1);
    auto next = addScene("next", 1);
    recordStep(next, kNone, "00:02.0", {7, 8});
    rig.engine->btnPlay_Click(1);
    EXPECT_EQ(CurrentScene, 1);
    EXPECT_EQ(CurrentStep, 1);
    EXPECT_EQ(rig.host.timeText, kNone);
    ASSERT_TRUE(rig.WaitTimer.isEnabled());
    EXPECT_EQ(rig.WaitTimer.interval(), 2000);

    // Not paused: nothing to end.
    rig.engine->endPause();
    EXPECT_TRUE(rig.Playing);
}
