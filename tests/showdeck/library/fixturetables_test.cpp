/*
 * Checks the tables behind fixture definitions: which kind and picture give which effect code, how
 * functions map to names, icons and presets, and what a new definition holds. Fixed examples pin
 * single entries, while walks over whole tables show that codes and chooser places are not
 * repeated and that gaps are noticed.
 */
#include "library/fixturedefinition.h"

#include <gtest/gtest.h>

using namespace fixturetables;

TEST(FixtureTables, EffectCodeOfKindAndPicture)
{
    struct Case
    {
        int kind, picture, code;
    };
    for (const Case c : {Case{7, 2, 55}, Case{2, 14, 14}, Case{10, 1, 56}, Case{1, 1, 53}, Case{3, 1, 15},
                         Case{5, 22, 45}, Case{9, 3, 48}, Case{4, 1, 49}, Case{6, 1, 50}, Case{8, 1, 52}}) {
        EXPECT_EQ(effectCodeOf(c.kind, c.picture), c.code) << c.kind << "/" << c.picture;
    }
    // Kinds run from 1 to 10 and pictures from 1 to the count of their kind; each pair breaks one
    // bound.
    for (const auto &bad : {std::pair{0, 1}, {11, 1}, {2, 0}, {2, 15}, {10, 2}, {7, 3}})
        EXPECT_FALSE(effectCodeOf(bad.first, bad.second).has_value());
}

TEST(FixtureTables, PictureRangesCoverEveryPictureButFiftyOneOnce)
{
    // Index 0 stays unused so that codes can index directly.
    std::vector<int> seen(EffectPictureCount + 1, 0);
    for (const auto &e : presetEffects())
        for (int p = 1; p <= e.count(); ++p)
            ++seen[size_t(*effectCodeOf(e.code, p))];
    // Each code must be reached exactly once, save EffectGoboRotation, which no kind and picture
    // lead to.
    for (int code = 1; code <= EffectPictureCount; ++code)
        EXPECT_EQ(seen[size_t(code)], code == EffectGoboRotation ? 0 : 1) << code;
}

TEST(FixtureTables, FunctionsNamesIconsAndPresets)
{
    EXPECT_EQ(functionName(9), QStringLiteral("Pan/Tilt Speed"));
    // Icon numbers are not function codes: 0 maps to 3 and 9 to 14. An unknown function gets icon
    // 0.
    EXPECT_EQ(functionIcon(0), 3);
    EXPECT_EQ(functionIcon(1), 1);
    EXPECT_EQ(functionIcon(9), 14);
    EXPECT_EQ(functionIcon(10), 0);
    EXPECT_TRUE(functionName(-1).isEmpty());
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(presetsAllowed(code), code >= 3 && code <= 8) << code;
    std::vector<int> places;
    for (const auto &f : channelFunctions())
        places.push_back(f.chooserPlace);
    // Sorting takes table order out of the comparison; what counts is that each place from 1 to 10
    // is taken once.
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(FixtureTables, NamesTypesAndInitialDefinition)
{
    EXPECT_EQ(effectPictureName(1), QStringLiteral("Blue"));
    EXPECT_EQ(effectPictureName(36), QStringLiteral("Footbal"));
    EXPECT_EQ(effectPictureName(56), QStringLiteral("Dimmer"));
    EXPECT_TRUE(effectPictureName(57).isEmpty());
    EXPECT_EQ(QString::fromLatin1(fixtureType(3)->caption), QStringLiteral("Type: Color Changer"));
    EXPECT_FALSE(fixtureType(3)->showsTiltAndPan);
    EXPECT_EQ(fixtureType(0), nullptr);

    const FixtureDefinition d = FixtureDefinition::initial();
    EXPECT_TRUE(d.Name.isEmpty());
    EXPECT_EQ(d.Type, 1);
    EXPECT_EQ(d.TiltAngle, 300);
    EXPECT_EQ(d.PanAngle, 360);
    EXPECT_EQ(d.BeamAngle, 12);
    ASSERT_EQ(d.ChannelList.size(), 4u);
    for (const auto &ch : d.ChannelList) {
        EXPECT_EQ(ch.Function, 0);
        EXPECT_EQ(ch.Name, QStringLiteral("Free"));
        EXPECT_TRUE(ch.PresetList.empty());
    }
}
