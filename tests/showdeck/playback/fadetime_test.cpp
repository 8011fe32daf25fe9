// Fades last their fade time: every moving entry crosses its distance in
// equal steps over the same number of ticks, whatever the lead channel, the
// strip, the speed or the variant that prepared the step.

#include "fakeplayback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace playbacktest;
using namespace showdeck;
using showdeck::playback::Variant;

namespace {

// Drives the playback engine over a fake strip by firing its timers by hand, and checks where the
// faders stand after the events. The first test wraps one moving step in a scene, reads the tick
// count from the engine and compares each fader with its whole-number share of the distance. The
// second takes a step in which nothing moves and which passes as a wait. Each Rig resets the
// shared show module, so it must exist before its scene is added.
const QString kNone = QStringLiteral("00:00.0");

// The entries of the step under test: the lead, one unit falling, the whole
// range falling unmarked, one in place, the rest spread over the range.
std::vector<Level> stepLevels(int faders, int16_t lead)
{
    // An entry lists value, changed, dif and prev, so its fade runs from the last number to the
    // first. Entry 4 falls from 4 * 53 = 212 to 404 % 256 = 148, while entry 5 rises from 9 to
    // 249.
    std::vector<Level> levels;
    for (int i = 0; i < faders; ++i) {
        if (i == 0)
            levels.push_back({lead, true, lead, 0});
        else if (i == 1)
            levels.push_back({254, true, 1, 255});
        else if (i == 2)
            levels.push_back({0, false, 0, 255});
        else if (i == 3)
            levels.push_back({77, false, 0, 77});
        else
            levels.push_back({static_cast<int16_t>((i * 101) % 256), false, 0, static_cast<int16_t>((i * 53) % 256)});
    }
    return levels;
}

} // namespace

TEST(FadeTime, EveryEntryArrivesOnTheLastTickOfTheFadeTime)
{
    const int strips[] = {1, 4, 17, 63, 64, 512};
    const char *fades[] = {"00:00.1", "00:01.5", "00:03.0", "00:10.0"};
    const int16_t leads[] = {1, 40, 221, 255};
    const int16_t speeds[] = {1, 10, 20};
    for (int faders : strips)
        for (const char *fade : fades)
            for (int16_t lead : leads)
                for (int16_t speed : speeds)
                    for (Variant variant : {Variant::SceneStart, Variant::Tick}) {
                        std::ostringstream name;
                        name << faders << " faders, " << fade << ", lead " << lead << ", speed " << speed << ", "
                             << (variant == Variant::Tick ? "tick" : "scene start");
                        SCOPED_TRACE(name.str());

                        Rig rig(faders);
                        rig.host.speed = speed;
                        const std::vector<Level> levels = stepLevels(faders, lead);
                        auto scene = addScene("A", 1);
                        if (variant == Variant::Tick) {
                            // A first step in place, so the tick prepares the one under test.
                            std::vector<Level> first;
                            // These values are the Prev values of the step under test, so its fade
                            // starts where its entries say it does.
                            for (const Level &l : levels)
                                first.push_back({l.prev, false, 0, l.prev});
                            addStep(scene, "00:01.0", kNone, first);
                        }
                        addStep(scene, QString::fromLatin1(fade), kNone, levels);
                        // Then a long wait at the same levels keeps the faders where the fade left them.
                        std::vector<Level> after;
                        for (const Level &l : levels)
                            after.push_back({l.value, false, 0, l.value});
                        // Without this step the scene would end with the fade, and the end of play
                        // would put step 1 back before the last tick could be checked.
                        addStep(scene, kNone, QStringLiteral("10:00.0"), after);

                        rig.engine->btnScene_Click(0, 1);
                        // Firing PlayTimer directly brings up step 2 without waiting out the first
                        // step's hold.
                        if (variant == Variant::Tick)
                            rig.PlayTimer.fire();
                        const int16_t stepUnderTest = variant == Variant::Tick ? 2 : 1;
                        ASSERT_EQ(CurrentStep, stepUnderTest);
                        ASSERT_TRUE(rig.PlayTimer.isEnabled());

                        const float f = playback::StepTimeToSeconds(QString::fromLatin1(fade));
                        const double factor = playback::speedFactor(speed);
                        const int64_t interval = playback::tickInterval(variant, f, lead, factor);
                        const double duration = playback::fadeDuration(f, factor);
                        ASSERT_EQ(rig.PlayTimer.interval(), interval);
                        const int32_t ticks = rig.engine->FadeTicks;
                        const double lasts = static_cast<double>(ticks) * static_cast<double>(interval);
                        // Interval and tick count are whole numbers, so their product only comes
                        // near the duration. At 231 ticks of 13 ms a 3 s fade lasts 3003 ms,
                        // within the 60 ms that 2 percent allows.
                        EXPECT_LE(std::abs(lasts - duration), std::max(0.02 * duration, double(interval)));

                        for (int32_t k = 1; k <= ticks; ++k) {
                            // A bare fire() leaves the fake clock where it is, unlike Rig::step,
                            // so each event advances the fade by a single tick.
                            rig.PlayTimer.fire();
                            if (k < ticks) {
                                ASSERT_EQ(CurrentStep, stepUnderTest) << "tick " << k << " of " << ticks;
                            } else {
                                // The event that applies the last tick also starts the next step,
                                // so CurrentStep has moved on before the faders are compared.
                                ASSERT_EQ(CurrentStep, stepUnderTest + 1) << "the step ends on its last tick";
                                ASSERT_TRUE(rig.WaitTimer.isEnabled());
                            }
                            for (int i = 0; i < faders; ++i) {
                                const Level &l = levels[static_cast<size_t>(i)];
                                const int d = std::abs(l.value - l.prev);
                                // Multiplying before dividing matters, as a distance smaller than
                                // the tick count would otherwise give 0 throughout. Fader 4 has 64
                                // to go: at tick 115 of 231 it has moved 7360 / 231 = 31 and
                                // stands at 181. Fader 1, with one unit to go, stays at 255 until
                                // the last tick.
                                const int moved = static_cast<int>(static_cast<int64_t>(d) * k / ticks);
                                const int want = l.value > l.prev ? l.prev + moved : l.prev - moved;
                                ASSERT_EQ(rig.host.faders[static_cast<size_t>(i)], want)
                                    << "fader " << i << ", tick " << k << " of " << ticks;
                                if (k < ticks && d > 0) {
                                    ASSERT_NE(want, l.value) << "fader " << i << " arrived early";
                                }
                            }
                        }
                    }
}

TEST(FadeTime, AFirstStepInPlaceHoldsItsFadeTimeWithoutAWrite)
{
    Rig rig(17);
    auto scene = addScene("A", 1);
    std::vector<int16_t> values;
    for (int i = 0; i < 17; ++i)
        values.push_back(static_cast<int16_t>(i * 15));
    recordStep(scene, "00:03.0", kNone, values); // Prev = ChannelValue
    recordStep(scene, kNone, QStringLiteral("10:00.0"), values);
    rig.host.writes.clear();
    rig.engine->btnScene_Click(0, 1);
    EXPECT_EQ(rig.host.writes.size(), values.size()) << "the scene start's";
    rig.host.writes.clear();
    // Nothing moves: the fade time passes as a hold, with no tick.
    EXPECT_FALSE(rig.PlayTimer.isEnabled());
    ASSERT_TRUE(rig.WaitTimer.isEnabled());
    EXPECT_EQ(rig.WaitTimer.interval(), 3000);
    // The first event ends the 3 s hold, and the second, from PlayTimer, brings up step 2.
    rig.step();
    rig.step();
    EXPECT_EQ(CurrentStep, 2);
    // The second step's wait sets its levels, which are the faders' own.
    for (const Write &w : rig.host.writes)
        EXPECT_EQ(w.value, values[static_cast<size_t>(w.index)]);
    EXPECT_EQ(rig.host.writes.size(), values.size()) << "only the wait's own settings";
}
