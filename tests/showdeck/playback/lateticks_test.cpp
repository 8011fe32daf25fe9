// A fade follows the clock: tick events that come late (a busy window, a
// busy machine) cost no time. Each event applies the tick the clock has
// reached, with the levels that tick has always had, and the step after the
// fade starts when the fade ends on the clock.

#include "fakeplayback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

using namespace playbacktest;
using namespace showdeck;

namespace {

const QString kNone = QStringLiteral("00:00.0");

// The levels of the fade under test: a lead of 221 (3 s give 13 ms a tick,
// 231 ticks), a whole-range fall, one in place, the rest spread; all but the
// lead unmarked, so they move with it.
std::vector<Level> fadeLevels(int faders)
{
    std::vector<Level> levels;
    for (int i = 0; i < faders; ++i) {
        if (i == 0)
            levels.push_back({221, true, 221, 0});
        else if (i == 1)
            levels.push_back({0, false, 0, 255});
        else if (i == 2)
            levels.push_back({77, false, 0, 77});
        else
            levels.push_back({static_cast<int16_t>((i * 101) % 200), false, 0, static_cast<int16_t>((i * 53) % 256)});
    }
    return levels;
}

// Where fader i stands after tick k of ticks: the whole-number share of its
// distance, as every fade has always placed it.
int16_t levelAt(const Level &l, int32_t k, int32_t ticks)
{
    const int d = std::abs(l.value - l.prev);
    const auto moved = static_cast<int>(static_cast<int64_t>(d) * k / ticks);
    return static_cast<int16_t>(l.value > l.prev ? l.prev + moved : l.prev - moved);
}

// The show of a new user's check: a wait of 1 s at the start levels, the
// 3 s fade, a hold of 5 s at its targets, then a jump to 0 that waits 1 s.
void buildShow(const std::vector<Level> &fade)
{
    auto scene = addScene("A", 1);
    std::vector<Level> start, hold, dark;
    for (const Level &l : fade) {
        start.push_back({l.prev, true, 0, l.prev});
        hold.push_back({l.value, false, 0, l.value});
        dark.push_back({0, true, l.value, l.value});
    }
    addStep(scene, kNone, QStringLiteral("00:01.0"), start);
    addStep(scene, QStringLiteral("00:03.0"), kNone, fade);
    addStep(scene, kNone, QStringLiteral("00:05.0"), hold);
    addStep(scene, kNone, QStringLiteral("00:01.0"), dark);
}

} // namespace

TEST(LateTicks, AFadeEndsAtItsTimeOnTheClockWhateverItsEventsDo)
{
    struct Case
    {
        const char *name;
        int faders;
        // How late play tick event number n (from 0) comes, in ms.
        std::function<int64_t(int n)> late;
        // Paused this long when the fade is half done (0: no pause).
        int64_t pauseMs;
    };
    const Case cases[] = {
        {"on time", 17, [](int) { return 0; }, 0},
        {"every event 30 ms late", 17, [](int) { return 30; }, 0},
        {"every event 30 ms late, 512 faders", 512, [](int) { return 30; }, 0},
        {"one hole of 200 ms in the middle", 17, [](int n) { return n == 115 ? 200 : 0; }, 0},
        {"events late by 0 to 40 ms", 17, [](int n) { return (n * 7) % 41; }, 0},
        {"30 ms late, paused 2 s half way", 17, [](int) { return 30; }, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.faders);
        const std::vector<Level> fade = fadeLevels(c.faders);
        buildShow(fade);

        const int64_t click = rig.host.now;
        rig.engine->btnScene_Click(0, 1);
        ASSERT_TRUE(rig.WaitTimer.isEnabled());
        // Step 1's wait ends on time; the fade begins when it ends on the clock.
        const int64_t fadeStart = click + 1000;

        int n = 0;
        int32_t last = 0;
        int64_t paused = 0;
        bool pausedOnce = false;
        int32_t ticks = 0;
        int64_t interval = 0;
        while (rig.Playing && CurrentStep <= 2) {
            const bool play = !rig.WaitTimer.isEnabled();
            ASSERT_TRUE(rig.step(play ? c.late(n++) : 0));
            if (CurrentStep != 2)
                continue;
            if (ticks == 0) {
                ticks = rig.engine->FadeTicks;
                interval = rig.PlayTimer.interval();
                ASSERT_EQ(interval, 13);
                ASSERT_EQ(ticks, 231);
                ASSERT_EQ(rig.engine->FadeTick, 0);
                continue; // the event that began the fade
            }
            const int32_t k = rig.engine->FadeTick;
            const int64_t onClock = std::min<int64_t>((rig.host.now - fadeStart - paused) / interval, ticks);
            // Never back, at least one tick an event, and no tick the clock
            // has reached is left for a later event.
            ASSERT_GT(k, last) << "event at " << rig.host.now - fadeStart;
            ASSERT_EQ(k, std::max<int64_t>(last + 1, onClock)) << "event at " << rig.host.now - fadeStart;
            for (int i = 0; i < c.faders; ++i)
                ASSERT_EQ(rig.host.faders[size_t(i)], levelAt(fade[size_t(i)], k, ticks)) << "fader " << i
                                                                                          << ", tick " << k;
            last = k;
            if (c.pauseMs > 0 && !pausedOnce && k >= ticks / 2) {
                pausedOnce = true;
                rig.engine->btnPauze_Click(1);
                ASSERT_FALSE(rig.PlayTimer.isEnabled());
                rig.host.now += c.pauseMs;
                paused = c.pauseMs;
                rig.engine->btnScene_Click(0, 1); // resumes
                ASSERT_TRUE(rig.PlayTimer.isEnabled());
            }
        }
        ASSERT_EQ(CurrentStep, 3) << "the fade ended";

        // The event that ended the fade came at or after its time on the
        // clock, and no later than one interval and one delay after it.
        const int64_t fadeEnd = fadeStart + paused + int64_t(ticks) * interval;
        const int64_t lateBy = rig.host.now - fadeEnd;
        EXPECT_GE(lateBy, 0);
        EXPECT_LE(lateBy, interval + 40);
        // Every fader reached its target in the fade's own last tick (a
        // resume's frame of the paused levels came before it).
        ASSERT_EQ(rig.host.commits.size(), c.pauseMs > 0 ? 2u : 1u);
        for (int i = 0; i < c.faders; ++i)
            EXPECT_EQ(rig.host.commits.back()[size_t(i)], fade[size_t(i)].value) << "fader " << i;

        // The hold counts from the fade's end on the clock, not from the event.
        ASSERT_TRUE(rig.WaitTimer.isEnabled());
        EXPECT_EQ(rig.WaitTimer.interval(), 5000 - lateBy);
        ASSERT_TRUE(rig.step());
        EXPECT_EQ(rig.host.now, fadeEnd + 5000);
        // The jump after the hold waits its 1 s from the hold's end.
        ASSERT_TRUE(rig.step(c.late(n++)));
        ASSERT_EQ(CurrentStep, 4);
        ASSERT_TRUE(rig.WaitTimer.isEnabled());
        EXPECT_EQ(rig.WaitTimer.interval(), 1000 - (rig.host.now - (fadeEnd + 5000)));
    }
}

TEST(LateTicks, WithFramesEachFrameGetsOneFreshTickAndTheFadeStillEndsOnTime)
{
    // Ticks of 10 ms against frames of 22.7 ms: of two ticks within one
    // frame the wire only carries the second, so the first is not applied.
    // Ticks longer than what is left of a frame, late events and the fade's
    // last tick always apply, with the levels their tick has always had.
    struct Case
    {
        const char *name;
        int16_t lead; // its distance; the fade has 100 ticks
        std::function<int64_t(int n)> late;
        int maxApplied; // of the fade's 100 ticks
    };
    const Case cases[] = {
        {"on time", 100, [](int) { return 0; }, 51},
        {"on time, ticks that move nothing", 95, [](int) { return 0; }, 60},
        {"every event 20 ms late", 100, [](int) { return 20; }, 100},
        {"late by 0 to 25 ms", 95, [](int n) { return (n * 7) % 26; }, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(3);
        rig.host.frameSpacing = 1000.0 / 44;
        const std::vector<Level> fade{{c.lead, true, c.lead, 0}, {0, false, 0, 255}, {40, false, 0, 200}};
        auto scene = addScene("A", 1);
        addStep(scene, kNone, QStringLiteral("00:01.0"), {{0, true, 0, 0}, {255, true, 0, 255}, {200, true, 0, 200}});
        addStep(scene, QStringLiteral("00:01.0"), kNone, fade); // 10 ms, 100 ticks
        addStep(scene, kNone, QStringLiteral("00:05.0"), {{c.lead, false, 0, c.lead}, {0, false, 0, 0}, {40, false, 0, 40}});
        rig.engine->btnScene_Click(0, 1);
        ASSERT_TRUE(rig.step()); // the wait
        ASSERT_TRUE(rig.step()); // the event that begins the fade
        ASSERT_EQ(CurrentStep, 2);
        ASSERT_EQ(rig.PlayTimer.interval(), 10);
        ASSERT_EQ(rig.engine->FadeTicks, 100);
        const int64_t fadeStart = rig.host.now - 1;

        int n = 0, applied = 0;
        int32_t last = 0;
        std::optional<int64_t> lastAt;
        bool lastMoved = false;
        std::optional<int64_t> lastMoveAt;
        while (CurrentStep == 2) {
            const std::vector<int16_t> before = rig.host.faders;
            ASSERT_TRUE(rig.step(c.late(n++)));
            if (CurrentStep != 2)
                break;
            const int32_t k = rig.engine->FadeTick;
            const int64_t onClock = std::min<int64_t>((rig.host.now - fadeStart) / 10, 100);
            if (k == last) {
                // Skipped: the last tick moved a fader, and the next event
                // still comes within a frame of it.
                ASSERT_TRUE(lastAt);
                EXPECT_TRUE(lastMoved);
                EXPECT_LE(double(rig.host.now - *lastAt + 10), rig.host.frameSpacing);
                EXPECT_GE(rig.host.now - *lastAt, 9);
                EXPECT_LT(onClock, 100);
                continue;
            }
            lastMoved = rig.host.faders != before;
            // The event after a tick that moved, which would be skipped,
            // does not come at all: the timer waits for the one after it.
            if (lastMoved && std::max<int64_t>(k, onClock) + 2 <= 100) {
                EXPECT_GT(rig.PlayTimer.remainingTime(), 10) << "tick " << k;
            }
            ASSERT_EQ(k, std::max<int64_t>(last + 1, onClock));
            for (size_t i = 0; i < fade.size(); ++i)
                ASSERT_EQ(rig.host.faders[i], levelAt(fade[i], k, 100)) << "fader " << i << ", tick " << k;
            if (lastAt) {
                EXPECT_LE(double(rig.host.now - *lastAt), rig.host.frameSpacing + 25) << "a frame without a tick";
            }
            if (rig.host.faders != before) {
                // Each tick's writes are marked as one whole state.
                ASSERT_FALSE(rig.host.markAt.empty());
                EXPECT_EQ(rig.host.markAt.back(), rig.host.writes.size()) << "tick " << k;
                // No frame goes without a change: ticks that move nothing are
                // not the ones applied alone.
                if (lastMoveAt) {
                    EXPECT_LE(double(rig.host.now - *lastMoveAt), rig.host.frameSpacing + c.late(n - 1))
                        << "tick " << k;
                }
                lastMoveAt = rig.host.now;
            }
            last = k;
            lastAt = rig.host.now;
            ++applied;
        }
        ASSERT_EQ(CurrentStep, 3);
        ++applied; // the last tick, applied by the event that ended the fade
        EXPECT_LE(applied, c.maxApplied);
        // The fade ends on the clock, every fader at its target in its own frame.
        EXPECT_GE(rig.host.now - fadeStart, 1000);
        EXPECT_LE(rig.host.now - fadeStart, 1000 + 10 + 25);
        ASSERT_EQ(rig.host.commits.size(), 1u);
        for (size_t i = 0; i < fade.size(); ++i)
            EXPECT_EQ(rig.host.commits[0][i], fade[i].value) << "fader " << i;
    }
}

TEST(LateTicks, AHandOverLaterThanTheWaitEndsTheWaitAtOnce)
{
    // The fade's last event comes 700 ms after the fade's end; the 500 ms
    // wait that follows is over by then, so the next step comes at once.
    Rig rig(1);
    auto scene = addScene("A", 1);
    addStep(scene, QStringLiteral("00:01.0"), kNone, {{100, true, 100, 0}}); // 10 ms, 100 ticks
    addStep(scene, kNone, QStringLiteral("00:00.5"), {{100, false, 0, 100}});
    addStep(scene, QStringLiteral("00:00.1"), kNone, {{0, true, 100, 100}});
    const int64_t start = rig.host.now;
    rig.engine->btnScene_Click(0, 1);
    for (int i = 0; i < 99; ++i)
        rig.step();
    ASSERT_EQ(rig.engine->FadeTick, 99);
    rig.step(700);
    EXPECT_EQ(rig.host.now - start, 1700);
    EXPECT_EQ(CurrentStep, 2);
    EXPECT_FALSE(rig.WaitTimer.isEnabled());
    ASSERT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_EQ(rig.PlayTimer.interval(), 1);
    rig.step();
    EXPECT_EQ(CurrentStep, 3);
    // Step 3 began at 1.5 s on the clock; its first event, at 1.711 s, is
    // past the end of its 0.1 s fade, which it places at once.
    rig.host.writes.clear();
    rig.step();
    EXPECT_FALSE(rig.Playing);
    // Then the end of play puts scene 1, step 1 back.
    EXPECT_EQ(rig.host.writesTo(0), (std::vector<int16_t>{0, 100}));
}

TEST(LateTicks, APlayAfterStopAndPauseStartsTheFadeOnAClockOfItsOwn)
{
    // Stop, a minute, Pause (which pauses nothing), a minute, Play: the fade
    // starts again from its beginning, and none of that time is fade time.
    Rig rig(1);
    addStep(addScene("A", 1), QStringLiteral("00:01.0"), kNone, {{100, true, 100, 0}});
    rig.engine->btnScene_Click(0, 1);
    for (int i = 0; i < 40; ++i)
        rig.step();
    ASSERT_EQ(rig.engine->FadeTick, 40);
    rig.engine->btnStop_Click(1);
    rig.host.now += 60'000;
    rig.engine->btnPauze_Click(1);
    rig.host.now += 60'000;
    rig.engine->btnPlay_Click(1);
    ASSERT_TRUE(rig.PlayTimer.isEnabled());
    EXPECT_EQ(rig.host.faders[0], 0);
    const int64_t interval = rig.PlayTimer.interval();
    rig.step();
    EXPECT_EQ(rig.engine->FadeTick, 1);
    EXPECT_EQ(rig.host.faders[0], 1);
    rig.step(25); // and from there on the clock: 2 intervals and 25 ms after the start
    EXPECT_EQ(rig.engine->FadeTick, (2 * interval + 25) / interval);
}

TEST(LateTicks, AFadesLastLevelsAreCommittedBeforeTheJumpThatFollows)
{
    // A fade to full followed at once by a step at 0 (no fade, no wait):
    // the full levels are written and committed before the 0s are written.
    struct Case
    {
        const char *name;
        int64_t late;
    };
    for (const Case &c : {Case{"on time", 0}, Case{"late", 30}}) {
        SCOPED_TRACE(c.name);
        Rig rig(3);
        auto scene = addScene("A", 1);
        addStep(scene, QStringLiteral("00:00.5"), kNone, {{255, true, 255, 0}, {255, true, 255, 0}, {9, false, 0, 9}});
        addStep(scene, kNone, kNone, {{0, true, 255, 255}, {0, true, 255, 255}, {9, false, 0, 9}});
        addStep(scene, kNone, QStringLiteral("00:01.0"), {{0, false, 0, 0}, {0, false, 0, 0}, {9, false, 0, 9}});
        rig.engine->btnScene_Click(0, 1);
        while (CurrentStep == 1)
            ASSERT_TRUE(rig.step(c.late));
        ASSERT_EQ(rig.host.commits.size(), 1u);
        EXPECT_EQ(rig.host.commits[0], (std::vector<int16_t>{255, 255, 9}));
        // The fade's last writes come before the commit, the jump's after it.
        const size_t at = rig.host.commitAt[0];
        ASSERT_GE(at, 2u);
        EXPECT_EQ(rig.host.writes[at - 1].value, 255);
        ASSERT_GT(rig.host.writes.size(), at);
        EXPECT_EQ(rig.host.writes[at].value, 0);
        // A wait's end commits nothing: its levels went out when it began.
        rig.run();
        EXPECT_EQ(rig.host.commits.size(), 1u);
    }
}
