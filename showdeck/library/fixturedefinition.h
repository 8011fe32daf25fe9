#pragma once

// One fixture definition as the fixture library keeps it, and the code
// tables that the whole show program shares: fixture types, channel
// functions, preset effect kinds and the 56 preset pictures (effect codes).

#include <QString>

#include <array>
#include <optional>
#include <vector>

// ---------------------------------------------------------------------------
// The record
// ---------------------------------------------------------------------------

// One preset of a channel: a range of DMX levels tied to an effect picture.
// The levels are kept as the text typed, since the editor shows them so;
// whatever compares them converts them first.
struct ChannelPreset
{
    int EffectKind = 1; // PresetEffect code 1..10
    int Picture = 1;    // 1..size of the kind's picture range
    QString Name;
    QString FirstLevel = QStringLiteral("0");
    QString LastLevel = QStringLiteral("0");
    QString DefaultLevel = QStringLiteral("0");
    int EffectCode = 53; // first picture of the kind's range + Picture - 1

    bool operator==(const ChannelPreset &) const = default;
};

struct FixtureChannel
{
    int Function = 0; // ChannelFunction code 0..9
    QString Name = QStringLiteral("Free");
    std::vector<ChannelPreset> PresetList;

    bool operator==(const FixtureChannel &) const = default;
};

struct FixtureDefinition
{
    QString Name;
    int Type = 1; // FixtureType code 1..3
    int TiltAngle = 300;
    int PanAngle = 360;
    int BeamAngle = 12;
    std::vector<FixtureChannel> ChannelList;

    // What a freshly loaded library window holds: four Free channels.
    static FixtureDefinition initial();

    bool operator==(const FixtureDefinition &) const = default;
};

// A fixture holds at most one universe of channels.
constexpr int MaxFixtureChannels = 512;

// ---------------------------------------------------------------------------
// Code tables
// ---------------------------------------------------------------------------

namespace fixturetables {

struct FixtureTypeInfo
{
    int code;
    const char *key;
    const char *text;
    int comboIcon; // picture of the library's ImageList1
    const char *caption;
    std::array<int, 4> pictures; // ImageList1 pictures for Image1..Image4; 0 = unchanged
    bool showsTiltAndPan;
};

struct ChannelFunctionInfo
{
    int code;
    const char *name;
    int icon; // picture of ImageList2
    bool presetsAllowed;
    int chooserPlace; // 1-based place in the function chooser
};

struct PresetEffectInfo
{
    int code;
    const char *key;
    const char *text;
    int icon; // picture of ImageList2
    int firstPicture;
    int lastPicture;
    int count() const { return lastPicture - firstPicture + 1; }
};

// Effect codes the show program tells apart.
enum EffectCodes : int {
    EffectShutterClose = 46,
    EffectStrobe = 47,
    EffectShutterOpen = 48,
    EffectColorRotationWheel = 49,
    EffectGoboRotationWheel = 50,
    EffectGoboRotation = 51,
    EffectGoboShake = 52,
    EffectNoEffect = 53,
    EffectGoboRotationRight = 54,
    EffectGoboRotationLeft = 55,
    EffectDimmer = 56,
    EffectPan = 1000,
    EffectTilt = 2000,
    EffectPanTiltSpeed = 3000,
};

enum ChannelFunctions : int {
    FunctionFree = 0,
    FunctionPan = 1,
    FunctionTilt = 2,
    FunctionDimmer = 3,
    FunctionShutter = 4,
    FunctionColor = 5,
    FunctionColorRotation = 6,
    FunctionGobo = 7,
    FunctionGoboRotation = 8,
    FunctionPanTiltSpeed = 9,
};

constexpr int EffectPictureCount = 56;
constexpr int FunctionIconCount = 14;

const std::array<FixtureTypeInfo, 3> &fixtureTypes();
const std::array<ChannelFunctionInfo, 10> &channelFunctions();
const std::array<PresetEffectInfo, 10> &presetEffects();

// nullptr when the code has no entry.
const FixtureTypeInfo *fixtureType(int code);
const ChannelFunctionInfo *channelFunction(int code);
const PresetEffectInfo *presetEffect(int code);

// The function's name ("Pan"), empty for an unknown code.
QString functionName(int code);
// The ImageList2 picture of a function, 0 for an unknown code.
int functionIcon(int code);
// Presets may only be kept on functions 3..8.
bool presetsAllowed(int code);

// First picture of the kind's range + picture - 1; nothing when the kind
// is unknown or the picture lies outside its range.
std::optional<int> effectCodeOf(int effectKind, int picture);

// Name of preset picture 1..56 ("Blue"), empty outside.
QString effectPictureName(int effectCode);

// Colours 1..23 (whole and half), gobos 24..45.
constexpr bool isColorEffect(int code)
{
    return code > 0 && code < 24;
}
constexpr bool isGoboEffect(int code)
{
    return code >= 24 && code < 46;
}

} // namespace fixturetables
