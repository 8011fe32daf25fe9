/*
 * Holds the shared code tables and the lookups over them. Lookups index by position instead of
 * searching, so each row must stay at the place its code implies: code - 1 for types and effects,
 * the code itself for channel functions. An unknown code gives a null row, which the helpers turn
 * into an empty name, 0, false or no value.
 */
#include "library/fixturedefinition.h"

FixtureDefinition FixtureDefinition::initial()
{
    FixtureDefinition d;
    // The new channels take their member defaults: function 0, named "Free", without presets.
    d.ChannelList.resize(4);
    return d;
}

namespace fixturetables {

const std::array<FixtureTypeInfo, 3> &fixtureTypes()
{
    // Built once and kept until the program ends, so row pointers handed out by the lookups stay
    // valid.
    static const std::array<FixtureTypeInfo, 3> table{{
        {1, "MovingHead", "Moving Head", 1, "Type: Moving Head", {1, 2, 3, 4}, true},
        {2, "Scanner", "Scanner", 5, "Type: Scanner", {5, 6, 7, 8}, true},
        {3, "ColorChanger", "Color Changer", 9, "Type: Color Changer", {9, 0, 0, 10}, false},
    }};
    return table;
}

const std::array<ChannelFunctionInfo, 10> &channelFunctions()
{
    // The last column orders the chooser apart from the codes: Pan/Tilt Speed has code 9 but
    // stands fourth, after Tilt.
    static const std::array<ChannelFunctionInfo, 10> table{{
        {0, "Free", 3, false, 1},
        {1, "Pan", 1, false, 2},
        {2, "Tilt", 2, false, 3},
        {3, "Dimmer", 4, true, 5},
        {4, "Shutter", 5, true, 6},
        {5, "Color", 6, true, 7},
        {6, "Color Rotation", 7, true, 8},
        {7, "Gobo", 8, true, 9},
        {8, "Gobo Rotation", 9, true, 10},
        {9, "Pan/Tilt Speed", 14, false, 4},
    }};
    return table;
}

const std::array<PresetEffectInfo, 10> &presetEffects()
{
    // The last two columns are the first and last effect code of each kind. The ranges don't
    // overlap, and they follow the order of the picture names, not of the kinds. Code 51 lies in
    // no range, so effectCodeOf never returns it, although it has a name.
    static const std::array<PresetEffectInfo, 10> table{{
        {1, "NoEffect", "No Effect", 13, 53, 53},
        {2, "Color", "Color", 6, 1, 14},
        {3, "HalfColor", "Half Color", 12, 15, 23},
        {4, "ColorRotation", "Color Rotation Wheel", 7, 49, 49},
        {5, "Gobo", "Gobo", 8, 24, 45},
        {6, "GoboRotationWheel", "Gobo Rotation Wheel", 9, 50, 50},
        {7, "GoboRotation", "Gobo Rotation", 10, 54, 55},
        {8, "GoboShake", "Gobo Shake", 11, 52, 52},
        {9, "Shutter", "Shutter", 5, 46, 48},
        {10, "Dimmer", "Dimmer", 4, 56, 56},
    }};
    return table;
}

const FixtureTypeInfo *fixtureType(int code)
{
    const auto &t = fixtureTypes();
    return code >= 1 && code <= int(t.size()) ? &t[code - 1] : nullptr;
}

const ChannelFunctionInfo *channelFunction(int code)
{
    const auto &t = channelFunctions();
    // These codes start at 0, so there is no shift by one as in the other two lookups.
    return code >= 0 && code < int(t.size()) ? &t[code] : nullptr;
}

const PresetEffectInfo *presetEffect(int code)
{
    const auto &t = presetEffects();
    return code >= 1 && code <= int(t.size()) ? &t[code - 1] : nullptr;
}

QString functionName(int code)
{
    const auto *f = channelFunction(code);
    return f ? QString::fromLatin1(f->name) : QString();
}

int functionIcon(int code)
{
    const auto *f = channelFunction(code);
    return f ? f->icon : 0;
}

bool presetsAllowed(int code)
{
    const auto *f = channelFunction(code);
    return f && f->presetsAllowed;
}

std::optional<int> effectCodeOf(int effectKind, int picture)
{
    const auto *e = presetEffect(effectKind);
    // The picture is checked against its own kind, or it would run into the next kind's codes:
    // Shutter has three pictures, and a fourth would give 49, the colour wheel.
    if (!e || picture < 1 || picture > e->count())
        return std::nullopt;
    // Pictures count from 1: Gobo (kind 5) with picture 3 gives 24 + 3 - 1 = 26, "Blades".
    return e->firstPicture + picture - 1;
}

QString effectPictureName(int effectCode)
{
    // The order is the effect code less one, so inserting or moving a name shifts the meaning of
    // the codes after it. With a name too few the array still compiles, but ends in a null
    // pointer.
    static const std::array<const char *, EffectPictureCount> names{
        "Blue",
        "Cyan",
        "Green",
        "Light Green",
        "Pink",
        "Purple",
        "Red",
        "Orange",
        "Salmon",
        "Light Red",
        "Light Yellow",
        "Light Pink",
        "Yellow",
        "White",
        "Blue/Yellow",
        "Cyan/Green",
        "Light Green/Pink",
        "Pink/Blue",
        "Purple/Blue",
        "White/Green",
        "White/Pink",
        "Yellow/Green",
        "Red/Blue",
        "Gobo Open",
        "Amoebe",
        "Blades",
        "Crazy Twirl",
        "Four Dots",
        "Hypno",
        "Lightning",
        "Sun Wheel",
        "Bulls Eye",
        "Cross",
        "Double T",
        "Fan",
        "Footbal",
        "Line Star",
        "Little Flower",
        "Planets",
        "Saw Blade",
        "Spades",
        "Spider Web",
        "T-Cross",
        "Three Dots",
        "Worms",
        "Shutter Close",
        "Stroboscope",
        "Shutter Open",
        "Color Rotation Wheel",
        "Gobo Rotation Wheel",
        "Gobo Rotation",
        "Gobo Shake",
        "No Effect",
        "Gobo Rotation Right",
        "Gobo Rotation Left",
        "Dimmer",
    };
    // Codes such as EffectPan (1000) have no picture and get an empty name here.
    if (effectCode < 1 || effectCode > EffectPictureCount)
        return {};
    return QString::fromLatin1(names[effectCode - 1]);
}

} // namespace fixturetables
