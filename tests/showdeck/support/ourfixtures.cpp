/*
 * Builds the fixture definitions in memory, from the bottom up: a level range becomes a preset,
 * presets become a channel, and channels in order make up a fixture. Each call returns a fresh
 * value and no state is shared, so callers may change what they get. In every channel that has
 * presets, the ranges run from 0 to 255 without gap or overlap, so moving one boundary means
 * moving its neighbour too.
 */
#include "ourfixtures.h"

namespace ourfixtures {

using namespace fixturetables;

ChannelPreset preset(int kind, int picture, int first, int last)
{
    ChannelPreset p;
    p.EffectKind = kind;
    p.Picture = picture;
    // A kind and picture with no effect code fall back to code 0 without an error, so a mistyped
    // pair shows up only in the resulting preset. The name is looked up from this code, which must
    // therefore be set first.
    p.EffectCode = effectCodeOf(kind, picture).value_or(0);
    p.Name = effectPictureName(p.EffectCode);
    p.FirstLevel = QString::number(first);
    p.LastLevel = QString::number(last);
    // Integer division rounds the middle down: 16 to 239 gives 127, and 0 to 31 gives 15. Levels
    // are stored as decimal text.
    p.DefaultLevel = QString::number((first + last) / 2);
    return p;
}

namespace {

// Without presets the channel carries just its function and that function's name, as pan and tilt
// do below.
FixtureChannel channel(int function, std::vector<ChannelPreset> presets = {})
{
    return {function, functionName(function), std::move(presets)};
}

// Kinds of the preset wizard.
enum {
    // Unscoped, so that the values pass as the plain int kind that preset() takes.
    NoEffect = 1,
    Color = 2,
    HalfColor = 3,
    ColorWheel = 4,
    Gobo = 5,
    GoboWheel = 6,
    GoboRotation = 7,
    GoboShake = 8,
    Shutter = 9,
    Dimmer = 10
};

FixtureChannel dimmerChannel()
{
    return channel(FunctionDimmer, {preset(Dimmer, 1, 0, 255)});
}

FixtureChannel shutterChannel()
{
    return channel(FunctionShutter,
                   {preset(Shutter, 1, 0, 15), preset(Shutter, 2, 16, 239), preset(Shutter, 3, 240, 255)});
}

} // namespace

FixtureDefinition dimmer()
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Dimmer");
    d.Type = 3;
    d.ChannelList = {dimmerChannel()};
    return d;
}

FixtureDefinition colorChanger()
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Color Changer");
    d.Type = 3;
    d.BeamAngle = 20;
    d.ChannelList = {
        channel(FunctionColor, {preset(Color, 14, 0, 31), preset(Color, 7, 32, 63), preset(Color, 3, 64, 95),
                                preset(Color, 1, 96, 127), preset(Color, 13, 128, 159), preset(Color, 6, 160, 191),
                                preset(ColorWheel, 1, 192, 255)}),
        shutterChannel(),
        dimmerChannel(),
    };
    return d;
}

FixtureDefinition scanner()
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Scanner");
    d.Type = 2;
    d.TiltAngle = 90;
    d.PanAngle = 170;
    d.BeamAngle = 15;
    d.ChannelList = {
        channel(FunctionPan),
        channel(FunctionTilt),
        channel(FunctionColor, {preset(Color, 14, 0, 49), preset(Color, 7, 50, 99), preset(Color, 8, 100, 149),
                                preset(Color, 3, 150, 199), preset(HalfColor, 9, 200, 255)}),
        channel(FunctionGobo, {preset(Gobo, 1, 0, 39), preset(Gobo, 9, 40, 79), preset(Gobo, 5, 80, 119),
                               preset(Gobo, 10, 120, 159), preset(Gobo, 14, 160, 199), preset(Gobo, 15, 200, 255)}),
        shutterChannel(),
    };
    return d;
}

FixtureDefinition movingHead()
{
    FixtureDefinition d;
    d.Name = QStringLiteral("Moving Head");
    d.Type = 1;
    d.TiltAngle = 270;
    d.BeamAngle = 14;
    // Pan angle is not set here, so it keeps the default of FixtureDefinition.
    d.ChannelList = {
        channel(FunctionPan),
        channel(FunctionTilt),
        channel(FunctionPanTiltSpeed),
        dimmerChannel(),
        shutterChannel(),
        channel(FunctionColor, {preset(Color, 14, 0, 19), preset(Color, 7, 20, 39), preset(Color, 1, 40, 59),
                                preset(Color, 3, 60, 79), preset(Color, 13, 80, 99), preset(Color, 6, 100, 119),
                                preset(Color, 8, 120, 139), preset(Color, 2, 140, 159), preset(HalfColor, 9, 160, 179),
                                preset(HalfColor, 1, 180, 199), preset(Color, 5, 200, 255)}),
        channel(FunctionColorRotation, {preset(NoEffect, 1, 0, 127), preset(ColorWheel, 1, 128, 255)}),
        channel(FunctionGobo, {preset(Gobo, 1, 0, 31), preset(Gobo, 2, 32, 63), preset(Gobo, 7, 64, 95),
                               preset(Gobo, 8, 96, 127), preset(Gobo, 13, 128, 159), preset(Gobo, 18, 160, 191),
                               preset(Gobo, 19, 192, 223), preset(Gobo, 22, 224, 255)}),
        channel(FunctionGoboRotation,
                {preset(NoEffect, 1, 0, 31), preset(GoboRotation, 1, 32, 111), preset(GoboRotation, 2, 112, 191),
                 preset(GoboShake, 1, 192, 223), preset(GoboWheel, 1, 224, 255)}),
    };
    return d;
}

// Each file name is the definition's Name plus ".dmx", typed separately, so a rename has to touch
// both. Names must stay distinct, because OurLibraryTest writes all the files into one folder.
std::vector<LibraryFile> all()
{
    return {
        {QStringLiteral("Dimmer.dmx"), dimmer()},
        {QStringLiteral("Color Changer.dmx"), colorChanger()},
        {QStringLiteral("Scanner.dmx"), scanner()},
        {QStringLiteral("Moving Head.dmx"), movingHead()},
    };
}

} // namespace ourfixtures
