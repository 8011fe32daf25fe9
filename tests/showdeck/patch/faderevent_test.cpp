/*
 * Checks the arithmetic that turns a fader movement into a channel, a level and, where a preset
 * matches, an effect for the preview. The tests call outcome with a zero-based fader index, the
 * new value, the fader's current value and a preset list, then compare the returned fields; no
 * window or driver is involved. Faders run upside down, so position 0 is level 255. One test
 * passes outcomes on to applyToPreview, whose PreviewStates carries values from one call to the
 * next.
 */
#include "patch/faderevent.h"
#include "patch/patchplan.h"

#include <gtest/gtest.h>

using faderevent::outcome;
using Presets = std::vector<PatchedPreset>;

namespace {

// The effect is given as text because presets store it that way and outcome has to parse it. The
// int16_t casts keep narrowing conversions out of the brace initialiser.
PatchedPreset range(int start, int end, const char *effect, int owner = 0, int colors = 0, int gobos = 0)
{
    return {int16_t(start),  int16_t(end),  QString::fromLatin1(effect), int16_t(owner), 0, 0,
            int16_t(colors), int16_t(gobos)};
}

} // namespace

TEST(FaderEvent, LevelReadoutAndChannel)
{
    // A null list gives no type to deduce, hence the explicit template argument. It still yields
    // channel and level, just without a preset hit.
    const auto top = outcome<Presets>(2, 0, 0, nullptr);
    EXPECT_EQ(top.channel, 3);
    EXPECT_EQ(top.level, 255);
    EXPECT_EQ(top.counterText, QStringLiteral("255"));
    EXPECT_FALSE(top.presetHit);

    const auto bottom = outcome<Presets>(511, 255, 255, nullptr);
    EXPECT_EQ(bottom.channel, 512);
    EXPECT_EQ(bottom.level, 0);
    EXPECT_EQ(bottom.counterText, QStringLiteral("0"));

    // Positions outside the fader's range never send a level outside 0..255.
    EXPECT_EQ(outcome<Presets>(0, -5, -5, nullptr).level, 255);
    EXPECT_EQ(outcome<Presets>(0, 300, 300, nullptr).level, 0);
}

TEST(FaderEvent, EffectTextAsNumber)
{
    // Plain digits are read directly; anything else goes through the
    // program's number rules.
    struct Case
    {
        const char *text;
        int value;
    };
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text that is only partly
    // a number, such as 12a, gives 0 and not its leading digits.
    for (const Case c : {Case{"0", 0}, Case{"7", 7}, Case{"0049", 49}, Case{"3000", 3000}, Case{"999999999", 999999999},
                         Case{" 12 ", 12}, Case{"-3", -3}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"1e2", 100},
                         Case{"", 0}, Case{"abc", 0}, Case{"12a", 0}, Case{"1234567890", 1234567890}}) {
        EXPECT_EQ(faderevent::effectValue(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(FaderEvent, SpeedRule)
{
    struct Case
    {
        int level, start, end, speed;
    };
    // The expected speeds fit 200 - (level - start) * k, with k = 200 / (end - start) rounded,
    // halves to even. For 0..80, 2.5 becomes 2, so level 40 gives 200 - 80 = 120. Rounding k lets
    // the speed end below zero, and the one-level range 7..7 must give 200 without dividing by
    // zero.
    for (const Case c :
         {Case{0, 0, 255, 200}, Case{255, 0, 255, -55}, Case{128, 128, 255, 200}, Case{255, 128, 255, -54},
          Case{200, 200, 220, 200}, Case{220, 200, 220, 0}, Case{40, 0, 80, 120}, Case{7, 7, 7, 200}}) {
        EXPECT_EQ(faderevent::speedOf(c.level, c.start, c.end), c.speed)
            << c.level << " in " << c.start << ".." << c.end;
    }
}

TEST(FaderEvent, PresetHitTable)
{
    const Presets wheel{range(0, 127, "7", 3), range(100, 200, "1", 3), range(128, 255, "49", 3, 5)};
    // Overlapping ranges: the first in list order wins.
    auto o = outcome(0, 255 - 110, 255 - 110, &wheel);
    EXPECT_TRUE(o.presetHit);
    EXPECT_EQ(o.effect, 7);
    EXPECT_EQ(o.owner, 3);
    EXPECT_EQ(o.iconPicture, 7);
    EXPECT_EQ(o.previewArg, 145); // colours get the raw fader position

    // Colour rotation over 128..255: k = 2, speed down to -54; the total of colours travels along.
    o = outcome(4, 0, 0, &wheel);
    EXPECT_EQ(o.effect, 49);
    EXPECT_EQ(o.speed, -54);
    EXPECT_EQ(o.previewArg, -54);
    EXPECT_EQ(o.iconPicture, 49);
    EXPECT_EQ(o.colorScrollTotal, 5);
    EXPECT_FALSE(o.goboScrollTotal);

    const Presets rotation{range(0, 255, "54")};
    o = outcome(0, 255, 255, &rotation);
    EXPECT_EQ(o.speed, 200);
    EXPECT_EQ(o.previewArg, 200);

    const Presets pan{range(0, 255, "1000", 1)};
    o = outcome(0, 127, 127, &pan);
    EXPECT_EQ(o.level, 128);
    EXPECT_EQ(o.previewArg, 127); // the position, not the level
    EXPECT_EQ(o.iconPicture, 0);  // the icon keeps its function picture

    const Presets dimmer{range(0, 255, "56", 2)};
    o = outcome(0, 55, 55, &dimmer);
    EXPECT_EQ(o.dimmerLevel, 200);
    EXPECT_EQ(o.iconPicture, 56);
    EXPECT_EQ(o.previewArg, 55);

    // A level no preset covers, an empty list, an unreadable effect.
    const Presets gap{range(0, 99, "7"), range(200, 255, "3")};
    // Position 105 is level 150, which falls between 99 and 200.
    EXPECT_FALSE(outcome(0, 105, 105, &gap).presetHit);
    const Presets none;
    EXPECT_FALSE(outcome(0, 0, 0, &none).presetHit);
    const Presets junk{range(0, 255, "red")};
    o = outcome(0, 0, 0, &junk);
    // An effect that can't be read still counts as a hit, with effect number 0.
    EXPECT_TRUE(o.presetHit);
    EXPECT_EQ(o.effect, 0);
}

TEST(FaderEvent, LookupUsesTheFadersCurrentValue)
{
    const Presets p{range(0, 99, "7"), range(100, 255, "3")};
    const auto o = outcome(0, 250, 100, &p); // newValue 250 (level 5), fader reads 100 (level 155)
    EXPECT_EQ(o.level, 5);
    // Level 5 would have found effect 7, so 3 shows that the search went by the fader's own value.
    EXPECT_EQ(o.effect, 3);
}

TEST(FaderEvent, PreviewStateTakesFixtureTotalsAndDimmer)
{
    PreviewStates states;
    states.prepare(3, {});
    const Presets p{range(0, 255, "50", 3, 0, 4)};
    faderevent::applyToPreview(outcome(9, 0, 0, &p), states);
    EXPECT_EQ(states.EffectFixture, 3);
    EXPECT_EQ(states.EffectChannel, 10);
    EXPECT_EQ(states.at(3)->GoboScrollTotal, 4);

    const Presets d{range(0, 255, "56", 1)};
    faderevent::applyToPreview(outcome(0, 0, 0, &d), states);
    EXPECT_EQ(states.EffectFixture, 1);
    // This outcome is for channel 1, yet the 10 from the call before stays: the dimmer effect
    // moves the fixture but not the channel.
    EXPECT_EQ(states.EffectChannel, 10);
    EXPECT_EQ(states.at(1)->DimmerLevel, 255);

    // An owner without an entry only moves the effect fixture.
    const Presets stray{range(0, 255, "56", 40)};
    faderevent::applyToPreview(outcome(0, 0, 0, &stray), states);
    EXPECT_EQ(states.EffectFixture, 40);
}

TEST(FaderEvent, WorksOnListsOfSharedPresets)
{
    // The empty pointer comes first, so the search has to step over it to reach the preset.
    std::vector<std::shared_ptr<PatchedPreset>> list{nullptr, std::make_shared<PatchedPreset>(range(0, 255, "52"))};
    const auto o = outcome(0, 0, 0, &list);
    EXPECT_EQ(o.effect, 52);
    EXPECT_EQ(o.speed, -55);
}
